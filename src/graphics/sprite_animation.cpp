// Sprite: frame animation (restart, step, apply, advance), bounded so that no frame list can spin.
#include "graphics/rect_math.h"
#include "graphics/sprite.h"

namespace graphics {
namespace {

bool CarriesOvershoot(int32_t mode) { return mode >= 102 && mode <= 107; }

}  // namespace

int Sprite::StepLimit() const { return 2 * FrameCount() + 64; }

bool Sprite::RestartAnimation() {
  if (animationMode == 4 || animationMode == 104) frameIndex = 0;
  if (animationMode == 5 || animationMode == 105) frameIndex = FrameCount() - 1;
  countdown = 0;
  // Frames that last 0 ms are passed over.
  for (int steps = StepLimit();; --steps) {
    (void)ApplyFrame();
    if (countdown >= 1 || steps <= 0 || !StepFrame()) break;
  }
  return true;
}

bool Sprite::StepFrame() {
  int32_t count = FrameCount();
  if (count < 2) return false;
  int32_t last = count - 1;
  switch (animationMode) {
    case 2: case 6: case 102: case 106:
      frameIndex = frameIndex < last ? frameIndex + 1 : 0;
      return true;
    case 3: case 7: case 103: case 107:
      frameIndex = frameIndex > 0 ? frameIndex - 1 : last;
      return true;
    case 4: case 104:
      if (frameIndex < last) {
        ++frameIndex;
        return true;
      }
      countdown = CountdownNever;
      return false;
    case 5: case 105:
      if (frameIndex > 0) {
        --frameIndex;
        return true;
      }
      frameIndex = 0;
      countdown = CountdownNever;
      return false;
    default:
      return false;
  }
}

bool Sprite::ApplyFrame() {
  for (int hop = 0; hop <= MaxFrameHops; ++hop) {
    if (frameIndex < 0 || frameIndex >= FrameCount()) return false;
    const CharacterFrame frame = frames[static_cast<size_t>(frameIndex)];  // a switch replaces the list
    if (frame.control == 1) {
      if (frame.x < 0 || frame.x >= FrameCount()) return false;  // a jump out of the list shows nothing
      frameIndex = frame.x;
      continue;
    }
    if (frame.control == 2) {
      characterNumber = frame.x;
      frameIndex = 0;
      TakeCharacterFrames(frame.x);  // none for a character outside the table: the sprite stays as it is
      continue;
    }
    if (frame.control != 0) return true;
    if (frame.animationMode != 0) animationMode = frame.animationMode;
    width = frame.width;
    height = frame.height;
    sourceRect = {frame.x, frame.y, AddSaturated(frame.x, frame.width), AddSaturated(frame.y, frame.height)};
    countdown = CarriesOvershoot(animationMode) ? AddSaturated(frame.duration, countdown) : frame.duration;
    if (FrameCount() == 1) countdown = CountdownNever;
    return true;
  }
  return false;  // a cycle of jumps or switches without a frame to show
}

bool Sprite::AdvanceAnimation() {
  if (animationMode == 0 || animationMode == 1 || FrameCount() < 2) return false;
  for (int steps = StepLimit(); countdown < 1 && steps > 0; --steps) {
    if (!StepFrame()) break;
    (void)ApplyFrame();
  }
  return true;
}

}  // namespace graphics
