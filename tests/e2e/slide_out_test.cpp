// The slide-outs (transition kinds 29 to 32) under the held game clock: after each step of the clock the
// picture is the old one displaced by the offset that the slide's rule gives at that time, over the new one.
//
// The software slide draws offset d (from 1), waits while the position the time gives, T = elapsed × L / ms
// (L the distance, ms the slide's time), equals d, then takes its next offset by the transition mode: speed
// priority T; quality priority T when T < d + L × 16 / ms (so a position ahead of the time is pulled back to
// it), else d + L × 33 / ms; normal priority first min(d + L × 33 / ms, T), then the quality rule from there.
// An advance of 33 ms worth is at least one pixel, and where the normal rule gives the drawn offset again
// the slide waits for the time to move on. Past L the slide ends. The accelerated slide moves its layer one
// pixel per step: step k is set, then waited for until it is due at k × ms / L.
//
// Both rules are modelled here from those formulas and the pictures compared pixel by pixel, for each
// direction, several times and each transition mode, in both renderers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "support/game_run.h"
#include "support/held_clock_run.h"
#include "support/image_maker.h"
#include "support/snapshot_checks.h"
#include "support/temp_folder.h"

namespace {

using testsupport::Renderer;

constexpr uint32_t Dot = 0x123456;

// Every pixel of both pictures has a colour of its own: red and green the low bytes of x and y, blue their
// high bits, with bit 7 set in the new picture.
uint32_t OldColour(int x, int y) {
  return (static_cast<uint32_t>(x & 0xFF) << 16) | (static_cast<uint32_t>(y & 0xFF) << 8) |
         static_cast<uint32_t>((x >> 8) | ((y >> 8) << 2));
}
uint32_t NewColour(int x, int y) { return OldColour(x, y) | 0x80; }

struct SlideCase {
  const char* what;
  int width, height;            // the picture
  int kind;                     // 29 left, 30 right, 31 up, 32 down
  const char* transition;       // the script's line
  int scriptMode;               // TransitionMode's argument: -1 speed, 0 normal, 1 quality priority
  int ms;                       // the slide's time after the mode's scaling
  std::vector<uint32_t> steps;  // steps of the held clock, a picture after each
};

// The transition mode the script's argument stores: 0 speed, 1 normal, 2 quality priority.
int32_t StoredMode(int scriptMode) { return scriptMode <= -1 ? 0 : scriptMode == 0 ? 1 : 2; }

int64_t Distance(const SlideCase& slide) { return slide.kind <= 30 ? slide.width : slide.height; }

// The software slide: the offset it shows at each reading of the held clock (ms since the slide began),
// -1 once it has ended.
class SoftwareSlide {
 public:
  SoftwareSlide(int32_t mode, int64_t length, int64_t ms)
      : mode(mode), length(length), ms(ms), advance33(std::max<int64_t>(length * 33 / ms, 1)),
        advance16(length * 16 / ms) {}

  // Runs the slide at the reading until it waits.
  int64_t At(uint64_t elapsed) {
    while (d <= length) {
      const auto target = static_cast<int64_t>(elapsed * static_cast<uint64_t>(length) / static_cast<uint64_t>(ms));
      if (target == d) break;
      int64_t next = target;
      if (mode != 0) {
        const int64_t from = mode == 1 ? std::min(d + advance33, target) : d;
        next = target < from + advance16 ? target : from + advance33;
      }
      if (next == d) break;
      d = next;
    }
    return d <= length ? d : -1;
  }

 private:
  int32_t mode;
  int64_t length, ms, advance33, advance16;
  int64_t d = 1;
};

// The accelerated slide at a reading: the first step not yet due, -1 once every step is.
int64_t LayerOffsetAt(int64_t length, int64_t ms, uint64_t elapsed) {
  for (int64_t k = 0; k < length; ++k)
    if (static_cast<uint64_t>(k * ms / length) > elapsed) return k;
  return -1;
}

// The picture at an offset: the old picture displaced by d over the new one; after the slide the new
// picture with the dot that the script loads next.
std::vector<uint32_t> PictureAt(const SlideCase& slide, int64_t offset) {
  std::vector<uint32_t> pixels;
  const int d = static_cast<int>(offset);
  for (int y = 0; y < slide.height; ++y)
    for (int x = 0; x < slide.width; ++x) {
      if (offset < 0) {
        pixels.push_back(x < 4 && y < 4 ? Dot : NewColour(x, y));
        continue;
      }
      const int sx = slide.kind == 29 ? x + d : slide.kind == 30 ? x - d : x;
      const int sy = slide.kind == 31 ? y + d : slide.kind == 32 ? y - d : y;
      const bool old = sx >= 0 && sx < slide.width && sy >= 0 && sy < slide.height;
      pixels.push_back(old ? OldColour(sx, sy) : NewColour(x, y));
    }
  return pixels;
}

const SlideCase slides[] = {
    // The position the time gives at 125 ms is 200: the new picture shows from row 280.
    {"a 300 ms slide upwards is where the time puts it", 640, 480, 31, "Transition(31, 300)", 1, 300,
     {0, 17, 108, 50, 124, 1}},
    {"a 1000 ms slide downwards keeps no overshoot", 640, 480, 32, "Transition(32, 1000)", 1, 1000,
     {0, 20, 230, 1, 749, 2}},
    {"a slide to the right under speed priority goes where the time says", 64, 48, 30, "Transition(30, 400)", -1, 100,
     {0, 1, 7, 13, 40, 39, 1}},
    {"a slide downwards under normal priority", 64, 48, 32, "Transition(32, 600)", 0, 300,
     {0, 1, 49, 50, 125, 75, 1}},
    {"a slide to the right with its default time under normal priority", 64, 48, 30, "Transition(30)", 0, 500,
     {0, 3, 52, 78, 367, 1}},
    // 48 pixels in 1000 ms: the advance of 16 ms worth is 0 and that of 33 ms one pixel.
    {"a slow slide upwards under normal priority", 64, 48, 31, "Transition(31, 2000)", 0, 1000,
     {0, 10, 11, 21, 500, 458, 1}},
    // 64 pixels in 3000 ms: 33 ms are worth no pixel, and the slide still moves on.
    {"a slide to the left slower than 33 ms a pixel", 64, 48, 29, "Transition(29, 3000)", 1, 3000,
     {0, 46, 1, 1000, 1953, 1, 47}},
};

class SlideOuts : public testing::TestWithParam<std::tuple<SlideCase, Renderer>> {};

TEST_P(SlideOuts, EachPictureShowsTheOffsetTheRuleGivesAtTheClocksTime) {
  const SlideCase& slide = std::get<0>(GetParam());
  const bool accelerated = std::get<1>(GetParam()) == Renderer::Accelerated;
  testsupport::TempFolder game;
  if (accelerated) ASSERT_TRUE(testsupport::ChooseRenderMode(game, 1));
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
  game.Write("old.bmp", MakeBmp(slide.width, slide.height, OldColour));
  game.Write("new.bmp", MakeBmp(slide.width, slide.height, NewColour));
  game.Write("dot.bmp", MakeBmp(4, 4, [](int, int) { return Dot; }));
  game.Write("default.ini", "WindowSize = " + std::to_string(slide.width) + ", " + std::to_string(slide.height) + "\r\n");
  game.Write("start.mvs", "TransitionMode(" + std::to_string(slide.scriptMode) +
                              ")\r\nGraphicLoad(1, \"old.bmp\")\r\nKeyWait()\r\nDrawStop()\r\n"
                              "GraphicLoad(1, \"new.bmp\")\r\n" + slide.transition +
                              "\r\nGraphicLoad(9, \"dot.bmp\", 0, 0)\r\nWait(100000000)\r\n");
  const auto shots = testsupport::RunHeldClockSteps(game, slide.steps);

  const int64_t length = Distance(slide);
  SoftwareSlide software(StoredMode(slide.scriptMode), length, slide.ms);
  uint64_t at = 0;
  for (size_t i = 0; i < shots.size(); ++i) {
    at += slide.steps[i];
    const int64_t offset = accelerated ? LayerOffsetAt(length, slide.ms, at) : software.At(at);
    testsupport::ExpectPictureWithin(shots[i], PictureAt(slide, offset), slide.width, accelerated ? 1 : 0,
                                     "at " + std::to_string(at) + " ms, offset " + std::to_string(offset));
  }
}

// The accelerated cases share the name's prefix of the transition tables' accelerated twins.
INSTANTIATE_TEST_SUITE_P(Kinds, SlideOuts,
                         testing::Combine(testing::ValuesIn(slides), testing::Values(Renderer::Software, Renderer::Accelerated)),
                         [](const testing::TestParamInfo<std::tuple<SlideCase, Renderer>>& info) {
                           return testsupport::TestNameFrom(std::get<0>(info.param).what) +
                                  testsupport::RendererSuffix(std::get<1>(info.param));
                         });

}  // namespace
