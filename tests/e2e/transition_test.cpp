// Screen transitions and effects run by scripts in a fixture game under the held game clock: the
// automation steps the clock and takes the picture at exact times, compared pixel by pixel with the old
// and new pictures as each kind's geometry and blend formulas mix them at that time. The transitions run in
// both renderers: the accelerated one draws the old picture on a layer above the new one, its transmittance
// raised through a mask or its position moved, cuts the kinds it has no form for after their time, and
// shakes by moving its camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "support/game_run.h"
#include "support/held_clock_run.h"
#include "support/image_maker.h"
#include "support/picture_formulas.h"
#include "support/snapshot_checks.h"
#include "support/temp_folder.h"

namespace {

constexpr int Width = 64;
constexpr int Height = 48;
constexpr uint32_t Dot = 0x123456;

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
uint32_t OldColour(int x, int y) { return Rgb(x * 4, y * 5, 100); }
uint32_t NewColour(int x, int y) { return Rgb(250 - y * 5, 30 + x * 3, 200); }

// The picture as the formulas make it: each pixel old, new or a blend of both.
struct Canvas {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(Width * Height);
  // weight(x, y): 0 old, 256 new, otherwise the blend weight of the new picture.
  static Canvas Mixed(const std::function<int(int, int)>& weight) {
    Canvas canvas;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x)
        canvas.pixels[static_cast<size_t>(y * Width + x)] =
            testsupport::MixChannels(OldColour(x, y), NewColour(x, y), static_cast<uint32_t>(weight(x, y)));
    return canvas;
  }
  static Canvas Old() { return Mixed([](int, int) { return 0; }); }
  static Canvas New() { return Mixed([](int, int) { return 256; }); }
  // The old picture displaced by (dx, dy) on black, as the shakes draw it.
  static Canvas Shaken(int dx, int dy, uint32_t (*colour)(int, int) = OldColour) {
    Canvas canvas;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        const int sx = x - dx, sy = y - dy;
        canvas.pixels[static_cast<size_t>(y * Width + x)] =
            sx >= 0 && sy >= 0 && sx < Width && sy < Height ? colour(sx, sy) : 0;
      }
    return canvas;
  }
  // The old picture drawn over the new one with alpha(x, y) (0 to 1), as the accelerated renderer blends
  // the transition layer.
  static Canvas OldOver(const std::function<double(int, int)>& alpha) {
    Canvas canvas;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        const double a = alpha(x, y);
        uint32_t pixel = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          const double o = (OldColour(x, y) >> shift) & 0xFF, n = (NewColour(x, y) >> shift) & 0xFF;
          pixel |= static_cast<uint32_t>(std::lround(o * a + n * (1 - a))) << shift;
        }
        canvas.pixels[static_cast<size_t>(y * Width + x)] = pixel;
      }
    return canvas;
  }
  // The old picture slid left by d over the new one.
  static Canvas SlidLeft(int d) {
    Canvas canvas = New();
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x + d < Width; ++x) canvas.pixels[static_cast<size_t>(y * Width + x)] = OldColour(x + d, y);
    return canvas;
  }
  Canvas& WithDot() {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) pixels[static_cast<size_t>(y * Width + x)] = Dot;
    return *this;
  }
};

// The dither's cells (x, y) of each 4 × 4 block in the order they are revealed.
constexpr int DitherCells[16][2] = {{0, 0}, {2, 2}, {0, 2}, {2, 0}, {1, 1}, {3, 3}, {1, 3}, {3, 1},
                                    {1, 0}, {1, 2}, {3, 0}, {3, 2}, {0, 1}, {2, 3}, {2, 1}, {0, 3}};
int DitherIndex(int x, int y) {
  for (int k = 0; k < 16; ++k)
    if (DitherCells[k][0] == x % 4 && DitherCells[k][1] == y % 4) return k;
  return 0;
}
Canvas DitherThrough(int last) {
  return Canvas::Mixed([last](int x, int y) { return DitherIndex(x, y) <= last ? 256 : 0; });
}

// The transition layer drawn at a transmittance: its opacity as the byte the renderer uses.
int Opacity(double transmittance) {
  return static_cast<int>(std::trunc(255.0f - static_cast<float>(transmittance) * 0.255f));
}
// A hard mask keeps the old pixel while its mask value is at most the opacity.
Canvas HardMasked(double transmittance, const std::function<int(int, int)>& mask) {
  const int opacity = Opacity(transmittance);
  return Canvas::OldOver([opacity, mask](int x, int y) { return mask(x, y) <= opacity ? 1.0 : 0.0; });
}
// The old picture faded by the transmittance alone.
Canvas Faded(double transmittance) {
  const int opacity = Opacity(transmittance);
  return Canvas::OldOver([opacity](int, int) { return opacity / 255.0; });
}
// The crossfades' transmittance of step i of n, and the timed ones' of step i of 256.
double FadeStep(int i, int n) { return static_cast<float>(i) * 1000.0f * (1.0f / static_cast<float>(n + 1)); }
double TimedStep(int i) { return static_cast<float>(i) * 1000.0f / 257.0f; }
// The dither's accelerated step k: cell k' of each block holds 15k', the transmittance is 62.5k, so the
// cells go from the last one in the table backwards.
Canvas DitherLayer(int k) { return HardMasked(62.5 * k, [](int x, int y) { return 15 * DitherIndex(x, y); }); }
// The staggered stripes' mask over a height of 48, sweeping down: the lines of step q get 255 - q*255/m.
int StripeRowMask(int y) {
  constexpr int m = Height + 256;
  for (int q = 0; q < m; q += 16)
    for (int j = 0; j < 16; ++j)
      if (q - 17 * j == y) return 255 - q * 255 / m;
  return 0;
}

struct Step {
  uint32_t ms;  // the clock step before the picture is taken
  std::function<Canvas()> expected;
};

struct Timeline {
  const char* what;
  std::string ini;                // further lines of "default.ini"
  std::vector<std::string> play;  // run after the new picture is loaded behind the frozen old one
  std::vector<Step> steps;
  std::vector<Step> accelerated;  // the accelerated renderer's pictures at the same times; empty: the same
};

// Per-step pacing: each step starts when the previous one's time has passed, so a clock moved by one step
// time shows the next step. `count` steps of `ms`, step k showing expected(k), then the new picture with the
// mark of the script's next line.
std::vector<Step> EveryStep(uint32_t ms, int count, const std::function<Canvas(int)>& expected) {
  std::vector<Step> steps{{0, [expected] { return expected(0); }}};
  for (int k = 1; k < count; ++k) steps.push_back({ms, [expected, k] { return expected(k); }});
  steps.push_back({ms, [] { return Canvas::New().WithDot(); }});
  return steps;
}

Canvas Blend(int weight) { return Canvas::Mixed([weight](int, int) { return weight; }); }

// The rule pictures: "rule.bmp" grows darker to the right (level 255 - 4x), "grey.bmp" is level 128.
const Timeline timelines[] = {
    {"the dither reveals one cell of each block per step", "", {"Transition(1, 40)"},
     EveryStep(40, 16, DitherThrough), EveryStep(40, 16, DitherLayer)},
    {"a dither step waits out its time", "", {"Transition(1, 40)"},
     {{39, [] { return DitherThrough(0); }}, {1, [] { return DitherThrough(1); }},
      {500, [] { return DitherThrough(2); }}},  // a late step starts when it is woken: no step is skipped
     {{39, [] { return DitherLayer(0); }}, {1, [] { return DitherLayer(1); }}, {500, [] { return DitherLayer(2); }}}},
    {"the dither paced by the total time shows the steps due",
     "TransitionWaitType = 2\r\n",
     {"Transition(1, 160)"},  // step k due at 10k ms: step 1 is the first presented
     {{0, [] { return DitherThrough(1); }}, {10, [] { return DitherThrough(2); }}, {45, [] { return DitherThrough(6); }}},
     {{0, [] { return DitherLayer(1); }}, {10, [] { return DitherLayer(2); }}, {45, [] { return DitherLayer(6); }}}},
    {"the crossfade blends in eight step times", "", {"Transition(2, 100)"},  // quality: 32 steps of 25 ms
     EveryStep(25, 32, [](int k) { return Blend(8 * (k + 1)); }),
     EveryStep(25, 32, [](int k) { return Faded(FadeStep(k + 1, 32)); })},
    {"a crossfade with a short step time takes eight steps", "", {"Transition(2, 20)"},
     EveryStep(20, 8, [](int k) { return Blend(32 * (k + 1)); }),
     EveryStep(20, 8, [](int k) { return Faded(FadeStep(k + 1, 8)); })},
    {"a crossfade over a rectangle leaves the rest old", "", {"Transition(2, 100, 10, 20, 30, 25)"},
     {{25, [] { return Canvas::Mixed([](int x, int y) { return x >= 10 && x < 30 && y >= 20 && y < 25 ? 16 : 0; }); }}},
     {{25, [] { return Faded(FadeStep(2, 32)); }}}},  // the layer covers the whole picture
    {"a rectangle larger than the picture is clipped to it", "", {"Transition(2, -5, -50, -50, 10000, 10000)"},
     {{0, [] { return Blend(8); }}},
     {{0, [] { return Faded(FadeStep(1, 32)); }}}},
    {"the timed crossfade takes 256 steps over the total time",
     "TransitionWaitType = 1\r\n",
     {"Transition(2, 512)"},  // step i due at 2i ms; step 1 is the first drawn
     {{0, [] { return Blend(1); }}, {100, [] { return Blend(51); }}, {412, [] { return Canvas::New().WithDot(); }}},
     {{0, [] { return Faded(TimedStep(1)); }}, {100, [] { return Faded(TimedStep(51)); }},
      {412, [] { return Canvas::New().WithDot(); }}}},
    {"a straight wipe from the left in strips of 4 pixels", "", {"Transition(3)"},  // 50 ms: 4-pixel strips every 25 ms
     EveryStep(25, 16, [](int k) { return Canvas::Mixed([k](int x, int) { return x < 4 * (k + 1) ? 256 : 0; }); }),
     EveryStep(25, 16, [](int k) { return HardMasked(62.5 * k, [](int x, int) { return (Width - x) * 255 / Width; }); })},
    {"a straight wipe from the bottom", "", {"Transition(6, 20)"},
     EveryStep(20, 6, [](int k) { return Canvas::Mixed([k](int, int y) { return y >= 40 - 8 * k ? 256 : 0; }); }),
     EveryStep(20, 6, [](int k) { return HardMasked(1000.0 * k / 6, [](int, int y) { return y * 255 / Height; }); })},
    {"a straight wipe from the right over a rectangle", "", {"Transition(4, 10, 20, 10, 41, 30)"},
     {{10, [] { return Canvas::Mixed([](int x, int y) { return x >= 25 && x < 41 && y >= 10 && y < 30 ? 256 : 0; }); }}},
     // 21 pixels in strips of 8: two whole strips, so the second step is half way; graded over the picture.
     {{10, [] { return HardMasked(500, [](int x, int) { return x * 255 / Width; }); }}}},
    {"blinds from the right fill offset 0, then 15, 14 of every band", "", {"Transition(8, 30)"},
     EveryStep(30, 16, [](int k) {
       return Canvas::Mixed([k](int x, int) { return x % 16 == 0 || x % 16 >= 16 - k ? 256 : 0; });
     }),
     EveryStep(30, 16, [](int k) {
       return HardMasked(62.5 * k, [](int x, int) { return static_cast<int>(std::trunc(x % 16 * 15.9375)); });
     })},
    {"blinds from the top", "", {"Transition(9, 30)"},
     EveryStep(30, 16, [](int k) { return Canvas::Mixed([k](int, int y) { return y % 16 <= k ? 256 : 0; }); }),
     EveryStep(30, 16, [](int k) {
       return HardMasked(62.5 * k, [](int, int y) { return static_cast<int>(std::trunc((16 - y % 16) * 15.9375)); });
     })},
    {"stripes sweeping down", "", {"Transition(13, 10)"},
     {{10, [] { return Canvas::Mixed([](int, int y) { return y == 0 || y == 16 ? 256 : 0; }); }},
      {10, [] { return Canvas::Mixed([](int, int y) { return y == 0 || y == 16 || y == 32 || y == 15 ? 256 : 0; }); }}},
     // Sweep step q = 16k at the transmittance q × 1,000,000 / m², m = 48 + 256.
     {{10, [] { return HardMasked(16e6 / (304.0 * 304.0), [](int, int y) { return StripeRowMask(y); }); }},
      {10, [] { return HardMasked(32e6 / (304.0 * 304.0), [](int, int y) { return StripeRowMask(y); }); }}}},
    {"a hard rule image uncovers the bright pixels first", "",
     {"UserTransition(1, \"rule.bmp\", 256)"},  // step i due at i ms; level 255 - 4x is new from step 4x
     {{0, [] { return Canvas::Mixed([](int x, int) { return 4 * x <= 1 ? 256 : 0; }); }},
      {100, [] { return Canvas::Mixed([](int x, int) { return 4 * x <= 101 ? 256 : 0; }); }},
      {156, [] { return Canvas::New().WithDot(); }}},
     {{0, [] { return HardMasked(TimedStep(1), [](int x, int) { return 255 - 4 * x; }); }},
      {100, [] { return HardMasked(TimedStep(101), [](int x, int) { return 255 - 4 * x; }); }},
      {156, [] { return Canvas::New().WithDot(); }}}},
    {"a soft rule image fades each pixel in over half the time", "",
     {"UserTransition(2, \"grey.bmp\", 256)"},  // level 128: u = 2i - 127
     {{62, [] { return Canvas::Old(); }}, {1, [] { return Blend(1); }}, {37, [] { return Blend(2 * 101 - 127); }},
      {92, [] { return Canvas::New(); }}},
     // The old picture's alpha is clamp(2a - 128/255) for the layer's opacity a.
     {{62, [] { return Canvas::Old(); }},
      {1, [] { return Canvas::OldOver([](int, int) { return (2 * Opacity(TimedStep(64)) - 128) / 255.0; }); }},
      {37, [] { return Canvas::OldOver([](int, int) { return (2 * Opacity(TimedStep(101)) - 128) / 255.0; }); }},
      {92, [] { return Canvas::New(); }}}},
    {"a rule image of the wrong size cuts to the new picture", "",
     {"UserTransition(1, \"small.bmp\", 1000)", "UserTransition(2, \"small.bmp\")"},
     {{0, [] { return Canvas::New().WithDot(); }}}},
    {"a soft-edged wipe paced by the total time", "TransitionWaitType = 2\r\n",
     {"Transition(15, 367)"},  // step k due at 8k ms; row y runs new to old over 255 pixels from 8k - y
     {{0, [] { return Canvas::Mixed([](int x, int y) { return std::clamp(8 - x - y, 0, 256); }); }},
      {200, [] { return Canvas::Mixed([](int x, int y) { return std::clamp(208 - x - y, 0, 256); }); }},
      {200, [] { return Canvas::New().WithDot(); }}},
     // No accelerated form: the frozen old picture for the kind's time, then the new one.
     {{0, [] { return Canvas::Old(); }}, {200, [] { return Canvas::Old(); }}, {200, [] { return Canvas::New().WithDot(); }}}},
    {"random tiles as large as the picture", "", {"Transition(19, 10)"},
     {{0, [] { return Canvas::New(); }}, {10, [] { return Canvas::New().WithDot(); }}},
     {{0, [] { return Canvas::Old(); }}, {10, [] { return Canvas::New().WithDot(); }}}},
    {"a slide-out moves by the time in steps of 33 ms worth under quality priority", "",
     {"Transition(29, 640)"},  // 64 pixels in 640 ms
     // Drawn at 1 first, then pulled back to where the time puts it: 0 at the start.
     {{0, [] { return Canvas::Old(); }}, {100, [] { return Canvas::SlidLeft(10); }},
      {540, [] { return Canvas::New(); }}, {10, [] { return Canvas::New().WithDot(); }}},
     // One pixel per step, each set before the procedure sleeps until it is due (step k at 10k ms).
     {{0, [] { return Canvas::SlidLeft(1); }}, {100, [] { return Canvas::SlidLeft(11); }},
      {540, [] { return Canvas::New().WithDot(); }}, {10, [] { return Canvas::New().WithDot(); }}}},
    {"a horizontal shake moves the picture on black four times", "", {"Effect(2, 80, 10)"},
     {{0, [] { return Canvas::Shaken(10, 0); }}, {80, [] { return Canvas::Shaken(-10, 0); }},
      {79, [] { return Canvas::Shaken(-10, 0); }}, {1, [] { return Canvas::Shaken(10, 0); }},
      {80, [] { return Canvas::Shaken(-10, 0); }}, {80, [] { return Canvas::New().WithDot(); }}},
     // The accelerated effect neither freezes nor unfreezes: DrawStop's frozen picture stays.
     {{0, [] { return Canvas::Old(); }}, {400, [] { return Canvas::Old(); }}}},
    {"a jitter of amplitude 5 moves by half and a quarter of it", "", {"Effect(5)"},
     {{0, [] { return Canvas::Shaken(-2, -2); }}, {50, [] { return Canvas::Shaken(2, -2); }},
      {50, [] { return Canvas::Shaken(-2, 2); }}, {50, [] { return Canvas::Shaken(2, 2); }},
      {50, [] { return Canvas::Shaken(-1, -1); }}},
     {{0, [] { return Canvas::Old(); }}}},
    {"an effect whose time is the total", "TransitionWaitType = 1\r\n", {"Effect(1, 400, -3)"},
     {{0, [] { return Canvas::Shaken(0, -3); }}, {100, [] { return Canvas::Shaken(0, 3); }}},
     {{0, [] { return Canvas::Old(); }}}},
    // The accelerated renderer moves its camera by the displacement; the camera's y axis points up, so the
    // picture moves up for a positive dy.
    // The shake moves the picture on the screen: a step of the held clock first shows what DrawStart let
    // run (DrawStart waits for that picture one frame's time at most, which a busy machine can pass).
    {"a shake of the running picture", "", {"DrawStart()", "Wait(1)", "Effect(4, 30, 6)"},
     // A late step starts when it is woken: the third step begins at 90 ms.
     {{0, [] { return Canvas::New(); }}, {1, [] { return Canvas::Shaken(-6, -6, NewColour); }},
      {30, [] { return Canvas::Shaken(6, 6, NewColour); }}, {60, [] { return Canvas::Shaken(-6, -6, NewColour); }},
      {30, [] { return Canvas::Shaken(6, 6, NewColour); }}, {30, [] { return Canvas::New().WithDot(); }}},
     {{0, [] { return Canvas::New(); }}, {1, [] { return Canvas::Shaken(-6, 6, NewColour); }},
      {30, [] { return Canvas::Shaken(6, -6, NewColour); }},
      {60, [] { return Canvas::Shaken(-6, 6, NewColour); }}, {30, [] { return Canvas::Shaken(6, -6, NewColour); }},
      {30, [] { return Canvas::New().WithDot(); }}}},
    {"a jitter without a time shares no time", "TransitionWaitType = 1\r\n", {"DrawStart()", "Effect(6)"},
     {{0, [] { return Canvas::New().WithDot(); }}},
     // Each accelerated step still shows for 15 ms.
     {{0, [] { return Canvas::Shaken(-5, 5, NewColour); }}, {15, [] { return Canvas::Shaken(5, 5, NewColour); }},
      {14, [] { return Canvas::Shaken(5, 5, NewColour); }}, {1, [] { return Canvas::Shaken(-5, -5, NewColour); }}}},
    {"hostile rectangles, times and kinds end at once", "",
     {"Transition(3, 50, 40, 40, 10, 10)", "Transition(13, 50, 5, 5, 5, 40)", "Transition(33)", "Transition(0, -7)",
      "Transition(-2147483648, 2147483647)", "Transition(11, 2147483647, 64, 0, 80, 48)",
      "UserTransition(3, \"rule.bmp\")", "UserTransition(2, \"rule.bmp\", 100, 30, 30, 30, 40)",
      "Transition(7, 1, 2, 3)", "UserTransition(1, \"rule.bmp\", 5, 6, 7, 8, 9, 10)", "Effect(7)", "Effect(1, 2, 3, 4)",
      "Transition(21, 50, 0, 0, 63, 1)", "Transition(22, 50, 0, 0, 1, 48)", "Transition(27, 50, 0, 0, 1, 48)",
      "Transition(28, 50, 0, 0, 64, 1)", "Transition(30, 0)", "Transition(31, 50, 0, 0, 64, 0)",
      "Transition(16, 50, 10, 10, 5, 5)", "Transition(20, 50, 60, 0, 60, 48)"},
     {{0, [] { return Canvas::New().WithDot(); }}}},
};

class HeldClock : public testing::Test {
 protected:
  void SetUp() override {
    game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
    game.Write("old.bmp", MakeBmp(Width, Height, OldColour));
    game.Write("new.bmp", MakeBmp(Width, Height, NewColour));
    game.Write("dot.bmp", MakeBmp(4, 4, [](int, int) { return Dot; }));
    game.Write("rule.bmp", MakeBmp(Width, Height, [](int x, int) { return 0x010101u * static_cast<uint32_t>(255 - 4 * x); }));
    game.Write("grey.bmp", MakeBmp(Width, Height, [](int, int) { return 0x808080u; }));
    game.Write("small.bmp", MakeBmp(Width - 1, Height, [](int, int) { return 0xFFFFFFu; }));
  }

  // Runs the lines from a held reading and takes a picture after each step; the pictures' pixels.
  std::vector<std::vector<uint32_t>> RunSteps(const std::string& ini, const std::vector<std::string>& play,
                                              const std::vector<uint32_t>& steps) {
    game.Write("default.ini", "WindowSize = 64, 48\r\n" + ini);
    std::string script = "GraphicLoad(1, \"old.bmp\")\r\nKeyWait()\r\nDrawStop()\r\nGraphicLoad(1, \"new.bmp\")\r\n";
    for (const std::string& line : play) script += line + "\r\n";
    game.Write("start.mvs", script + "GraphicLoad(9, \"dot.bmp\", 0, 0)\r\nWait(100000000)\r\n");
    return testsupport::RunHeldClockSteps(game, steps);
  }

  std::string Shot(size_t i) const { return game.File("shot" + std::to_string(i) + ".png"); }

  std::vector<uint32_t> Read(const std::string& file) { return testsupport::ReadSnapshot(game, file, Width, Height); }

  testsupport::TempFolder game;
};

using testsupport::Renderer;

class Transitions : public HeldClock, public testing::WithParamInterface<std::tuple<Timeline, Renderer>> {};

TEST_P(Transitions, EachPictureIsTheFormulasAtTheClocksTime) {
  const Timeline& timeline = std::get<0>(GetParam());
  const bool accelerated = std::get<1>(GetParam()) == Renderer::Accelerated;
  if (accelerated) ASSERT_TRUE(testsupport::ChooseRenderMode(game, 1));
  const std::vector<Step>& expected = accelerated && !timeline.accelerated.empty() ? timeline.accelerated : timeline.steps;
  std::vector<uint32_t> steps;
  for (const Step& step : expected) steps.push_back(step.ms);
  const auto shots = RunSteps(timeline.ini, timeline.play, steps);
  // The GPU blends the layer over the new picture with its own rounding.
  const int tolerance = accelerated ? 1 : 0;
  uint32_t at = 0;
  for (size_t i = 0; i < shots.size(); ++i) {
    at += expected[i].ms;
    testsupport::ExpectPictureWithin(shots[i], expected[i].expected().pixels, Width, tolerance,
                                     "at " + std::to_string(at) + " ms");
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Transitions,
                         testing::Combine(testing::ValuesIn(timelines), testing::Values(Renderer::Software, Renderer::Accelerated)),
                         [](const testing::TestParamInfo<std::tuple<Timeline, Renderer>>& info) {
                           return testsupport::TestNameFrom(std::get<0>(info.param).what) +
                                  testsupport::RendererSuffix(std::get<1>(info.param));
                         });

// A click cuts a transition short in a frame that may be skipped, and not in one that may not; in both
// renderers (the accelerated one's transition layer goes with the cut).
class ClickCuts : public HeldClock, public testing::WithParamInterface<Renderer> {};

TEST_P(ClickCuts, AClickCutsShortOnlyWhereTheFrameMayBeSkipped) {
  const bool accelerated = GetParam() == Renderer::Accelerated;
  if (accelerated) ASSERT_TRUE(testsupport::ChooseRenderMode(game, 1));
  for (const bool skippable : {true, false}) {
    game.Write("default.ini", "WindowSize = 64, 48\r\n");
    game.Write("start.mvs", std::string("GraphicLoad(1, \"old.bmp\")\r\nKeyWait()\r\n") +
                                (skippable ? "ScriptSkipMode(1)\r\n" : "") +
                                "DrawStop()\r\nGraphicLoad(1, \"new.bmp\")\r\nTransition(2, 1000)\r\n"
                                // The click may end a Wait of a skippable frame too: the last one is not.
                                "ScriptSkipMode(0)\r\nGraphicLoad(9, \"dot.bmp\", 0, 0)\r\nWait(100000000)\r\n");
    const std::string automation = "wait-input 30000\nclock hold\nclick 1 1\nclock step 0\nclick 1 1\nclock step 1\n"
                                   "snapshot " + Shot(0) + "\nbox OK\nclose\n";
    const auto run = testsupport::RunGame(game.path(), {.automation = automation});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    // 1000 ms under quality priority: 256 steps, the first blending by 1/256.
    const Canvas first = accelerated ? Faded(FadeStep(1, 256)) : Blend(1);
    testsupport::ExpectPictureWithin(Read(Shot(0)), skippable ? Canvas::New().WithDot().pixels : first.pixels, Width,
                                     accelerated ? 1 : 0, skippable ? "skippable" : "not skippable");
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, ClickCuts, testing::Values(Renderer::Software, Renderer::Accelerated),
                         [](const testing::TestParamInfo<Renderer>& info) {
                           return std::string("Renderer") + testsupport::RendererSuffix(info.param);
                         });

}  // namespace
