// Layer animations, sprites and the waits for them, run by scripts in a fixture game under the held game
// clock: the automation steps the clock and takes the picture at exact times, which is compared pixel by
// pixel with what the motion and blend formulas give at those times. Scales and rotations, whose pictures
// come from the stretch and rotation of the compositor, are compared with the picture of the same scale or
// angle set at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/game_run.h"
#include "support/held_clock_run.h"
#include "support/image_maker.h"
#include "support/picture_formulas.h"
#include "support/snapshot_checks.h"
#include "support/temp_folder.h"

namespace {

// Matches the "WindowSize = 64, 48" that SetUp writes, so a taken picture and a Canvas have the
// same pixels in the same order.
constexpr int Width = 64;
constexpr int Height = 48;
// Side of the sprite picture, of each cell in "cells.mvg", and of the translucent character in the
// bare-picture test.
constexpr int Side = 16;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Red = 0xFF0000;
constexpr uint32_t Green = 0x00FF00;
constexpr uint32_t Blue = 0x0000FF;
// Colour of every pixel of "dot.bmp", which the scripts load at (0, 0) once a wait is over.
constexpr uint32_t Dot = 0x123456;

// Each channel must stay below 256, or it spills into the next channel; all callers in this file
// keep to that.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
// Background(63, 47) is Rgb(252, 235, 100), so every pixel of the 64 × 48 window has its own
// colour and a picture drawn one pixel off is caught.
uint32_t Background(int x, int y) { return Rgb(x * 4, y * 5, 100); }
// Over a 16 × 16 picture, green runs 50..170 and blue 10..160, so no channel overflows and each
// pixel of the sprite differs from its neighbours.
uint32_t SpriteColour(int x, int y) { return Rgb(200, 50 + y * 8, 10 + x * 10); }

// The picture as the formulas make it.
class Canvas {
 public:
  // The white fill is overwritten at once, because the loop paints Background at every pixel; a
  // fresh Canvas is the picture of "bg.bmp" on layer 1 alone.
  Canvas() : pixels(Width * Height, White) {
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) At(x, y) = Background(x, y);
  }
  // Row-major index with no bounds check, so callers must pass 0 ≤ x < Width and 0 ≤ y < Height;
  // Picture clips before it calls this.
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y * Width + x)]; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * Width + x)]; }
  // A side × side picture at (left, top), clipped, blended at a layer transmittance (0 opaque .. 1000).
  Canvas& Picture(int left, int top, const std::function<uint32_t(int, int)>& colour, int transmittance = 0) {
    // Worked numbers: t = 250 gives 12750 / 200 = 63, t = 999 gives 254, and t = 1000 gives 255.
    const int transparency = transmittance * 51 / 200;           // trunc(t × 0.255)
    // For t = 250 the weight is 63 × 255 >> 8 = 62; t = 0 gives a weight of 0.
    const uint32_t weight = static_cast<uint32_t>(transparency * 255) >> 8;  // the blitter's constant weight
    // Only t ≥ 1000 reaches 255, and then nothing is drawn; this is why the fade timeline expects
    // the bare background plus the dot once the fade has ended.
    if (transparency >= 255) return *this;
    for (int y = 0; y < Side; ++y)
      for (int x = 0; x < Side; ++x) {
        // Canvas coordinates of the picture's pixel; colour is still called with the picture-local
        // (x, y).
        const int cx = left + x, cy = top + y;
        // Clipping lets a timeline expect a sprite partly or wholly outside the window, such as
        // Sprite(0, 48), which draws nothing.
        if (cx < 0 || cy < 0 || cx >= Width || cy >= Height) continue;
        At(cx, cy) = testsupport::MixChannels(colour(x, y), At(cx, cy), weight);
      }
    return *this;
  }
  Canvas& Sprite(int left, int top, int transmittance = 0) { return Picture(left, top, SpriteColour, transmittance); }
  // A one-colour, opaque 16 × 16 square, standing for a frame of "cells.mvg" shown by a sprite.
  Canvas& Cell(int left, int top, uint32_t colour) {
    return Picture(left, top, [colour](int, int) { return colour; });
  }
  // The 4 × 4 dot that scripts load to show that a wait has ended.
  Canvas& WithDot() {
    // Overwrites whatever is below it, so WithDot must be called last in an expectation; the dot
    // covers the top-left corner of a sprite at (0, 0).
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) At(x, y) = Dot;
    return *this;
  }
  // Row-major 0xRRGGBB values, Width × Height of them, compared with the shot by ExpectPicture.
  std::vector<uint32_t> pixels;
};

// One picture to take: ms is counted from the previous step, not from the start, and the test adds
// the steps up for its message.
struct Step {
  uint32_t ms;  // the clock step before the picture is taken
  // Built only when the shot is checked, so each step gets a fresh Canvas.
  std::function<Canvas()> expected;
};

// One scripted scene. For example, "GraphicScroll(5, 1000, 40, 20)" moves from (0, 0) to (40, 20)
// in 1000 ms, so after 250 ms the sprite stands at (10, 5), and after 250 + 500 ms at (30, 15).
struct Timeline {
  const char* what;
  // Run after the KeyWait that Script inserts, so they begin at the reading the clock is held at.
  std::vector<std::string> play;  // lines run from the held reading on (after bg on layer 1)
  std::vector<Step> steps;
};

// Layer 5 holds the opaque 16 × 16 sprite picture at (0, 0) unless a line moves it; layer 20 the hidden
// cells of "cells.mvg": character 0 loops red, green, blue (100 ms each), character 1 plays them once
// (its first frame sets mode 4), character 2 is blue alone. "dot.bmp" marks the end of a wait.
const Timeline timelines[] = {
    {"a move to stands where the clock puts it and stops on its target",
     {"GraphicScroll(5, 1000, 40, 20)", "GraphicScrollWait(5)", "GraphicLoad(9, \"dot.bmp\", 0, 0)"},
     {{250, [] { return Canvas().Sprite(10, 5); }},
      {500, [] { return Canvas().Sprite(30, 15); }},
      {249, [] { return Canvas().Sprite(39, 19); }},
      {1, [] { return Canvas().Sprite(40, 20).WithDot(); }},
      {500, [] { return Canvas().Sprite(40, 20).WithDot(); }}}},
    {"a move towards goes step pixels every ms",
     {"GraphicScroll(5, 100, 10, 30, 40)", "GraphicScrollWait(5)", "GraphicLoad(9, \"dot.bmp\", 0, 0)"},
     {{250, [] { return Canvas().Sprite(15, 20); }},  // 25 pixels along the line to (30, 40)
      {249, [] { return Canvas().Sprite(29, 39); }},
      {1, [] { return Canvas().Sprite(30, 40).WithDot(); }}}},
    {"a drift stops at the bound it passes",
     {"GraphicScroll(5, 0, 100, 0, 0, 30, 48)"},  // 100 pixels a second down to the bound y = 48
     {{200, [] { return Canvas().Sprite(0, 20); }}, {1000, [] { return Canvas().Sprite(0, 48); }}}},
    {"a looping drift wraps inside its bounds",
     {"GraphicScrollLoop(5, 40, 0, 0, 0, 40, 0)"},  // 40 pixels a second right, wrapping at x = 40
     {{500, [] { return Canvas().Sprite(20, 0); }}, {600, [] { return Canvas().Sprite(4, 0); }}}},
    {"a scroll with one argument stops a loop at its next bound",
     {"GraphicScrollLoop(5, 40, 0, 0, 0, 40, 0)", "GraphicScroll(5)"},
     {{500, [] { return Canvas().Sprite(20, 0); }}, {600, [] { return Canvas().Sprite(40, 0); }}}},
    {"a fade follows the clock and its wait ends when it does",
     {"GraphicTransmittanceScroll(5, 1000, 1000)", "GraphicTransmittanceScrollWait(5)",
      "GraphicLoad(9, \"dot.bmp\", 0, 0)"},
     {{250, [] { return Canvas().Sprite(0, 0, 250); }},
      {500, [] { return Canvas().Sprite(0, 0, 750); }},
      {249, [] { return Canvas().Sprite(0, 0, 999); }},
      {1, [] { return Canvas().WithDot(); }}}},
    {"a fade back in from invisible",
     {"GraphicTransmittance(5, 1000)", "GraphicTransmittanceScroll(5, 200, 400)"},
     {{0, [] { return Canvas(); }},
      {100, [] { return Canvas().Sprite(0, 0, 800); }},
      {300, [] { return Canvas().Sprite(0, 0, 200); }}}},
    {"Wait ends when the clock has moved its time and not before",
     {"Wait(1000)", "GraphicLoad(9, \"dot.bmp\", 0, 0)"},
     {{999, [] { return Canvas().Sprite(0, 0); }}, {1, [] { return Canvas().Sprite(0, 0).WithDot(); }}}},
    {"a timer counts the clock",
     {"TimerStart(2)", "TimerWait(2, 300)", "GraphicLoad(9, \"dot.bmp\", 0, 0)"},
     {{100, [] { return Canvas().Sprite(0, 0); }},
      {199, [] { return Canvas().Sprite(0, 0); }},
      {1, [] { return Canvas().Sprite(0, 0).WithDot(); }}}},
    {"an animated sprite shows the frame of the clock's time",
     {"GraphicDelete(5)", "SpriteCreate(1, 7, 10, 10, 20, 0)"},
     {{0, [] { return Canvas().Cell(10, 10, Red); }},
      {99, [] { return Canvas().Cell(10, 10, Red); }},
      {1, [] { return Canvas().Cell(10, 10, Green); }},
      {100, [] { return Canvas().Cell(10, 10, Blue); }},
      {150, [] { return Canvas().Cell(10, 10, Red); }}}},
    {"SpriteMotionWait ends when a play-once sprite shows its last frame",
     {"GraphicDelete(5)", "SpriteCreate(1, 7, 10, 10, 20, 1)", "SpriteMotionWait(1, 7)",
      "GraphicLoad(9, \"dot.bmp\", 0, 0)"},
     {{100, [] { return Canvas().Cell(10, 10, Green); }},
      {99, [] { return Canvas().Cell(10, 10, Green); }},
      {1, [] { return Canvas().Cell(10, 10, Blue).WithDot(); }},
      {500, [] { return Canvas().Cell(10, 10, Blue).WithDot(); }}}},
    {"a frame change that a step overshoots starts its frame anew",  // the looping modes lose the overshoot
     {"GraphicDelete(5)", "SpriteCreate(1, 7, 10, 10, 20, 0)"},
     {{250, [] { return Canvas().Cell(10, 10, Green); }},
      {99, [] { return Canvas().Cell(10, 10, Green); }},
      {1, [] { return Canvas().Cell(10, 10, Blue); }}}},
    {"a hidden sprite shows its first frame when shown and moves without animating",
     {"GraphicDelete(5)", "SpriteCreateHide(1, 3, 5, 5, 20, 0)", "Wait(100)", "SpriteShow(1, 3)",
      "SpriteMove(1, 3, 30, 20)"},
     {{50, [] { return Canvas(); }},
      {50, [] { return Canvas().Cell(30, 20, Red); }},
      {300, [] { return Canvas().Cell(30, 20, Red); }}}},
    {"a sprite made again with its number replaces the first",
     {"GraphicDelete(5)", "SpriteCreate(1, 3, 5, 5, 20, 0)", "SpriteCreate(1, 3, 30, 20, 20, 2)"},
     {{0, [] { return Canvas().Cell(30, 20, Blue); }}}},
    {"hidden and deleted sprites are not drawn",
     {"GraphicDelete(5)", "SpriteCreate(1, 3, 5, 5, 20, 0)", "SpriteCreate(1, 4, 30, 20, 20, 2)",
      "SpriteHide(1, 3)", "SpriteDelete(1, 4)", "SpriteShow(1, 4)"},
     {{0, [] { return Canvas(); }}}},
    {"a sprite whose source layer is deleted is not drawn and is not waited for",
     {"GraphicDelete(5)", "SpriteCreate(1, 7, 10, 10, 20, 1)", "GraphicDelete(20)", "SpriteMotionWait(1, 7)",
      "GraphicLoad(9, \"dot.bmp\", 0, 0)"},
     {{0, [] { return Canvas().WithDot(); }}}},
    {"a looping sprite is not waited for",
     {"GraphicDelete(5)", "SpriteCreate(1, 7, 10, 10, 20, 0)", "SpriteMotionWait(1, 7)",
      "GraphicLoad(9, \"dot.bmp\", 0, 0)"},
     {{0, [] { return Canvas().Cell(10, 10, Red).WithDot(); }}}},
    {"hostile arguments end normally",
     {"GraphicScroll(5, 0, 40, 20)", "GraphicScroll(5, -10, 10, 30, 30)", "GraphicScroll(5, 100, 0, 0, 0)",
      "GraphicScroll(5, 0, 7, 7, 0, 0, 64, 48)", "GraphicScrollLoop(5, -5, 7, 7, 0, 0, 64, 48)",
      "GraphicTransmittanceScroll(5, 300, 0)", "GraphicTransmittanceScroll(5, 0, -20)",
      "GraphicScaleScroll(5, 1000, 1000, 0)", "GraphicRotateScroll(5, 0, -1)", "GraphicRotateScrollLoop(5, 0, 0)",
      "GraphicScrollWait(5, 99, -1)", "GraphicTransmittanceScrollWait(5, 99)", "SpriteCreate(1, 1, 0, 0, 20, 3)",
      "SpriteCreate(1, 2, 0, 0, 20, -1)", "SpriteCreate(99, 1, 0, 0, 20, 0)", "SpriteMotionWait(1, 1)",
      "SpriteShow(1, 2147483647)", "SpriteMove(1, -2147483648, 5, 5)", "SpriteDelete(77, 1)",
      "GraphicScroll(5)", "GraphicRotateScrollLoop(5, 9)", "GraphicLoad(9, \"dot.bmp\", 0, 0)"},
     {{0, [] { return Canvas().Sprite(30, 30).WithDot(); }}, {500, [] { return Canvas().Sprite(30, 30).WithDot(); }}}},
    {"a scale of zero or below and a huge scale draw nothing",
     {"GraphicScale(5, 0, 1000)", "GraphicLoad(6, \"sprite.bmp\", 30, 0)", "GraphicScale(6, -500, 1000)",
      "GraphicLoad(7, \"sprite.bmp\", 0, 30)", "GraphicScale(7, 2000000000, 2000000000)",
      "GraphicLoad(8, \"sprite.bmp\", 40, 30)", "GraphicScaleScroll(8, -1000, 1000, 100)"},
     {{0, [] { return Canvas().Sprite(40, 30); }}, {200, [] { return Canvas(); }}}},
};

// Builds a 48 × 16 strip of red, green and blue cells, with a table of nine eight-value rows. The
// all-zero rows split it into the three characters described above the timelines: rows 0–2 loop,
// rows 4–6 play once, and row 8 holds blue alone.
std::vector<uint8_t> CellsMvg() {
  MvgPicture mvg;
  // Picks the cell from x alone: x < 16 is red, x < 32 is green, and the rest is blue.
  mvg.colour = MakeBmp(3 * Side, Side, [](int x, int) { return x < Side ? Red : x < 2 * Side ? Green : Blue; });
  mvg.frameTable = FrameTableBytes({
      {0, 0, Side, Side, 100, 0, 0, 0}, {Side, 0, Side, Side, 100, 0, 0, 0}, {2 * Side, 0, Side, Side, 100, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, Side, Side, 100, 4, 0, 0}, {Side, 0, Side, Side, 100, 0, 0, 0}, {2 * Side, 0, Side, Side, 100, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0},
      {2 * Side, 0, Side, Side, 100, 0, 0, 0},
  });
  return MakeMvg(mvg);
}

// Fixture that writes the fixture game's files once per test. Every scene then runs through
// RunSteps, which rewrites only "start.mvs", so one folder serves several runs.
class HeldClock : public testing::Test {
 protected:
  void SetUp() override {
    game.Write("default.ini", "WindowSize = 64, 48\r\n");
    // A 4 × 4 black system graphic, written only because the game reads one.
    game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
    game.Write("bg.bmp", MakeBmp(Width, Height, Background));
    game.Write("sprite.bmp", MakeBmp(Side, Side, SpriteColour));
    game.Write("dot.bmp", MakeBmp(4, 4, [](int, int) { return Dot; }));
    game.Write("cells.mvg", CellsMvg());
  }

  // Layer 1 gets the background, layer 5 the sprite at (0, 0), and layer 20 the hidden cells. Any
  // later line in play sees this set-up, which is why many timelines begin with GraphicDelete(5).
  static std::string Script(const std::vector<std::string>& play, bool waitForThePlayer) {
    std::string script = "GraphicLoad(1, \"bg.bmp\")\r\nGraphicLoad(5, \"sprite.bmp\", 0, 0)\r\n"
                         "GraphicLoadHide(20, \"cells.mvg\")\r\n";
    // The KeyWait separates the set-up from the play lines, so the lines in play start at the held
    // reading.
    if (waitForThePlayer) script += "KeyWait()\r\n";
    for (const std::string& line : play) script += line + "\r\n";
    // The very long final Wait keeps the script running for as long as pictures are still being
    // taken.
    return script + "Wait(100000000)\r\n";
  }

  // Runs the lines from a held reading and takes a picture after each step; the pictures' pixels.
  std::vector<std::vector<uint32_t>> RunSteps(const std::vector<std::string>& play, const std::vector<uint32_t>& steps) {
    // Always passes true: every scene here starts its lines from the held reading.
    game.Write("start.mvs", Script(play, true));
    return testsupport::RunHeldClockSteps(game, steps);
  }

  // One folder per test. Transforms runs a script for every step in this same folder, each run
  // replacing "start.mvs".
  testsupport::TempFolder game;
};

class Timelines : public HeldClock, public testing::WithParamInterface<Timeline> {};

// One shot per step, each compared with the Canvas of that step.
TEST_P(Timelines, EachPictureIsTheFormulasAtTheClocksTime) {
  const Timeline& timeline = GetParam();
  std::vector<uint32_t> steps;
  for (const Step& step : timeline.steps) steps.push_back(step.ms);
  const auto shots = RunSteps(timeline.play, steps);
  uint32_t at = 0;
  for (size_t i = 0; i < shots.size(); ++i) {
    // Running total of the clock, so a failure names the time since the held reading, such as "at
    // 1000 ms" for steps of 250, 500, 249 and 1.
    at += timeline.steps[i].ms;
    testsupport::ExpectPicture(shots[i], timeline.steps[i].expected().pixels, Width, "at " + std::to_string(at) + " ms");
  }
}

// Each scene's test name comes from its description.
INSTANTIATE_TEST_SUITE_P(Scenes, Timelines, testing::ValuesIn(timelines),
                         [](const testing::TestParamInfo<Timeline>& info) { return testsupport::TestNameFrom(info.param.what); });

// A scale or an angle reached over time draws as the same scale or angle set at once.
struct Transform {
  const char* what;
  std::vector<std::string> play;
  std::vector<uint32_t> steps;
  // One entry per step: atOnce[i] replaces the last line of play when building the still picture
  // for step i.
  std::vector<std::string> atOnce;  // per step, the lines that set the value the clock has reached
};

// Worked numbers. The scale goes from 1000 × 1000 to 2900 × 600 in 1000 ms, so at 250 ms it is
// 1000 + 1900 / 4 = 1475 and 1000 − 400 / 4 = 900. The rotation reaches 400 in 800 ms, giving 50
// at 100 ms and holding 400 at 900 ms. The endless rotation gives 250 at 125 ms and 2250 at 1125
// ms.
const Transform transforms[] = {
    {"a scale scroll",
     {"GraphicScaleCenter(5, 8, 8)", "GraphicMove(5, 20, 10)", "GraphicScaleScroll(5, 2900, 600, 1000)"},
     {250, 250, 500},
     {"GraphicScale(5, 1475, 900)", "GraphicScale(5, 1950, 800)", "GraphicScale(5, 2900, 600)"}},
    {"a rotation to a target",
     {"GraphicRotateCenter(5, 8, 8)", "GraphicMove(5, 20, 10)", "GraphicRotateScroll(5, 400, 800)"},
     {100, 300, 400, 100},
     {"GraphicRotate(5, 50)", "GraphicRotate(5, 200)", "GraphicRotate(5, 400)", "GraphicRotate(5, 400)"}},
    {"an endless rotation",
     {"GraphicRotateCenter(5, 8, 8)", "GraphicMove(5, 20, 10)", "GraphicRotateScrollLoop(5, 2000, 1000)"},
     {125, 1000},
     {"GraphicRotate(5, 250)", "GraphicRotate(5, 2250)"}},
};

// In both renderers: the accelerated one scales and turns through its world transform, filtered linearly.
class Transforms : public HeldClock, public testing::WithParamInterface<std::tuple<Transform, testsupport::Renderer>> {};

// For each step, the animated run's picture must equal a run whose last line sets that step's
// value directly, taken with a step of 0.
TEST_P(Transforms, DrawAsTheValueSetAtOnce) {
  const Transform& transform = std::get<0>(GetParam());
  // Switches the renderer before any run, and stops the test if the mode cannot be chosen.
  if (std::get<1>(GetParam()) == testsupport::Renderer::Accelerated) ASSERT_TRUE(testsupport::ChooseRenderMode(game, 1));
  const auto shots = RunSteps(transform.play, transform.steps);
  for (size_t i = 0; i < shots.size(); ++i) {
    // Drops the last line of play, so the animating line must come last in every Transform.
    std::vector<std::string> play(transform.play.begin(), transform.play.end() - 1);
    play.push_back(transform.atOnce[i]);
    const auto still = RunSteps(play, {0});
    // A single step of 0 must give exactly one picture.
    ASSERT_EQ(still.size(), 1u);
    testsupport::ExpectPicture(shots[i], still[0], Width, transform.atOnce[i]);
  }
}

// Every transform runs once in each of the two renderers.
INSTANTIATE_TEST_SUITE_P(Scenes, Transforms,
                         testing::Combine(testing::ValuesIn(transforms),
                                          testing::Values(testsupport::Renderer::Software, testsupport::Renderer::Accelerated)),
                         [](const testing::TestParamInfo<std::tuple<Transform, testsupport::Renderer>>& info) {
                           // The renderer suffix keeps the two names for one transform distinct.
                           return testsupport::TestNameFrom(std::get<0>(info.param).what) +
                                  testsupport::RendererSuffix(std::get<1>(info.param));
                         });

// A game whose picture is not covered by an opaque layer everywhere: each composition draws the layers over
// the picture's white, so a translucent layer over the bare picture never darkens, however many frames
// were composed.
TEST(BarePicture, LayersOverWhiteLookTheSameAfterEveryComposition) {
  // A window of 320 × 240 with only a 64 × 48 picture in its corner, so most of the window is
  // covered by no opaque layer.
  testsupport::TempFolder game;
  constexpr int GameWidth = 320, GameHeight = 240;
  game.Write("default.ini", "WindowSize = 320, 240\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
  game.Write("small.bmp", MakeBmp(64, 48, Background));
  PngPicture character;
  character.width = character.height = Side;
  // PNG colour type 6 is RGBA, eight bits per sample here, so each pixel takes four samples.
  character.colourType = 6;
  // Every pixel is (200, 50, 0) with alpha 200, so the whole character blends at one weight.
  for (int i = 0; i < Side * Side; ++i)
    for (uint16_t sample : {uint16_t{200}, uint16_t{50}, uint16_t{0}, uint16_t{200}}) character.samples.push_back(sample);
  game.Write("character.png", MakePng(character));
  game.Write("other.bmp", MakeBmp(Side, Side, SpriteColour));
  // One run that loads three layers. The picture taken is read back from "shot.png" in the game
  // folder.
  const auto run = testsupport::RunToSnapshot(game, "GraphicLoad(1, \"small.bmp\")\r\n"
                                                   "GraphicLoad(2, \"character.png\", 100, 100)\r\n"
                                                   "GraphicLoad(3, \"other.bmp\", 200, 50)\r\n");
  // On failure, the game's error output is shown.
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  graphics::DecodedImage shot;
  ASSERT_TRUE(graphics::DecodePng(game.Read("shot.png"), shot));
  // The pixel index below uses GameWidth, so the width must match first.
  ASSERT_EQ(shot.width, GameWidth);
  // Masks off the top byte, leaving 0xRRGGBB to compare with the expected colours.
  const auto pixel = [&](int x, int y) { return shot.pixels[static_cast<size_t>(y * GameWidth + x)] & 0xFFFFFF; };
  // Alpha 200 gives the formula weight 255 − 200 = 55 over white; the test expects this same value
  // wherever the character stands.
  const uint32_t character200 = testsupport::MixChannels(Rgb(200, 50, 0), White, 255 - 200);
  // The three regions do not overlap, so the order of the ifs does not matter; every pixel outside
  // them must be plain white.
  for (int y = 0; y < GameHeight; ++y)
    for (int x = 0; x < GameWidth; ++x) {
      uint32_t expected = White;
      if (x < 64 && y < 48) expected = Background(x, y);
      if (x >= 100 && x < 100 + Side && y >= 100 && y < 100 + Side) expected = character200;
      if (x >= 200 && x < 200 + Side && y >= 50 && y < 50 + Side) expected = SpriteColour(x - 200, y - 50);
      // ASSERT stops at the first wrong pixel rather than reporting thousands of them.
      ASSERT_EQ(pixel(x, y), expected) << "at " << x << ", " << y;
    }
}

}  // namespace
