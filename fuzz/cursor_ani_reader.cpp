// Feeds arbitrary bytes to the ".ani" reader (and to the loader that tells the two kinds of cursor file
// apart) and checks what it accepts: steps that name pictures it holds, each lasting at least 1 ms, within
// the limits; then steps through the animation.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/cursor.h"
#include "platform/cursor_ani_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  (void)platform::LoadCursorFromMemory(bytes);
  platform::CursorFrames frames;
  if (!platform::ReadAnimatedCursor(bytes, frames)) return 0;
  uint64_t pixels = 0;
  for (const platform::CursorImage& image : frames.images)
    pixels += static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
  bool sane = !frames.images.empty() && frames.images.size() <= platform::MaxCursorFrames && !frames.steps.empty() &&
              frames.steps.size() <= platform::MaxCursorSteps && pixels <= platform::MaxCursorPixels;
  for (const platform::CursorStep& step : frames.steps)
    sane = sane && step.image < frames.images.size() && step.durationMs >= 1;
  if (!sane) std::abort();
  for (uint64_t elapsed : {uint64_t{0}, uint64_t{1}, uint64_t{999}, uint64_t{1} << 40}) {
    uint64_t toNext = 0;
    if (platform::CursorStepAt(frames, elapsed, toNext) >= frames.steps.size() || toNext == 0) std::abort();
  }
  return 0;
}
