// Snow and petals in a fixture game under the held clock: a run with "seed N" is repeatable pixel for
// pixel, the commands' forms start, stop and clear the particles, only ten layers take particles, and
// hostile arguments end normally.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/game_run.h"
#include "support/held_clock_run.h"
#include "support/image_maker.h"
#include "support/temp_folder.h"

namespace {

constexpr int Width = 64;
constexpr int Height = 48;
constexpr int Characters = 12;
constexpr uint32_t Background = 0x204060;

// Character i of "flakes.mvg" is a 4 × 4 cell of its own colour.
uint32_t FlakeColour(int character) { return 0x800000u + static_cast<uint32_t>(character) * 0x0A0B01u + 0x10u; }

std::vector<uint8_t> FlakesMvg() {
  MvgPicture mvg;
  mvg.colour = MakeBmp(Characters * 4, 4, [](int x, int) { return FlakeColour(x / 4); });
  std::vector<FrameRecord> records;
  for (int i = 0; i < Characters; ++i) {
    if (i > 0) records.push_back({0, 0, 0, 0, 0, 0, 0, 0});
    records.push_back({i * 4, 0, 4, 4, 100, 0, 0, 0});
  }
  mvg.frameTable = FrameTableBytes(records);
  return MakeMvg(mvg);
}

class Particles : public testing::Test {
 protected:
  void SetUp() override {
    game.Write("default.ini", "WindowSize = 64, 48\r\n");
    game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
    game.Write("bg.bmp", MakeBmp(Width, Height, [](int, int) { return Background; }));
    game.Write("flakes.mvg", FlakesMvg());
  }

  // Runs the lines after a key wait, with the clock held and the seed given before the click; a picture
  // after each step.
  std::vector<std::vector<uint32_t>> Run(const std::vector<std::string>& lines, const std::vector<uint32_t>& steps,
                                         uint32_t seed = 7) {
    std::string script = "GraphicLoad(1, \"bg.bmp\")\r\nKeyWait()\r\n";
    for (const std::string& line : lines) script += line + "\r\n";
    game.Write("start.mvs", script + "Wait(100000000)\r\n");
    return testsupport::RunHeldClockSteps(game, steps, "seed " + std::to_string(seed) + "\n");
  }

  testsupport::TempFolder game;
};

std::set<uint32_t> Colours(const std::vector<uint32_t>& pixels) { return {pixels.begin(), pixels.end()}; }
const std::vector<uint32_t> Plain(Width * Height, Background);

TEST_F(Particles, ARunWithASeedIsRepeatablePixelForPixel) {
  const std::vector<std::string> lines = {
      "Snow(\"flakes.mvg\", 40, 0, 0, 64, 48, 30, 31, 32)", "Wait(150)", "SakuraEffect(\"flakes.mvg\", 60, 40, 41)"};
  const std::vector<uint32_t> steps = {100, 250, 400};
  const auto first = Run(lines, steps);
  const auto second = Run(lines, steps);
  ASSERT_EQ(first.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(first[i], second[i]) << "picture " << i;
    EXPECT_NE(first[i], Plain) << "particles fall in picture " << i;
  }
  const auto other = Run(lines, steps, 8);
  EXPECT_NE(other.back(), first.back()) << "another seed, other particles";
}

TEST_F(Particles, TheAcceleratedRendererDrawsTheSamePicturesPixelForPixel) {
  // Whole cells at whole positions, point-sampled: both renderers give the same pixels, over the same
  // opaque ground.
  const std::vector<std::string> lines = {
      "Snow(\"flakes.mvg\", 40, 0, 0, 64, 48, 30, 31, 32)", "Wait(150)", "SakuraEffect(\"flakes.mvg\", 60, 40, 41)"};
  const std::vector<uint32_t> steps = {100, 250, 400};
  const auto software = Run(lines, steps);
  ASSERT_TRUE(testsupport::ChooseRenderMode(game, 1));
  const auto accelerated = Run(lines, steps);
  ASSERT_EQ(accelerated.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(accelerated[i], software[i]) << "picture " << i;
    EXPECT_NE(accelerated[i], Plain) << "particles fall in picture " << i;
  }
}

TEST_F(Particles, OnlyTheFirstTenLayerArgumentsTakeParticles) {
  const auto shots = Run({"Snow(\"flakes.mvg\", 10, 0, 0, 64, 48, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41)"},
                         {100, 600, 900});
  std::set<uint32_t> seen;
  for (const auto& shot : shots) {
    const std::set<uint32_t> colours = Colours(shot);
    seen.insert(colours.begin(), colours.end());
  }
  EXPECT_TRUE(seen.count(FlakeColour(0)) == 1) << "the first layer's flakes fall fastest and are seen";
  EXPECT_EQ(seen.count(FlakeColour(10)), 0u);
  EXPECT_EQ(seen.count(FlakeColour(11)), 0u);
}

TEST_F(Particles, SnowWithoutArgumentsLetsTheFlakesFallOut) {
  // Flakes spawn for 100 ms, then none; they fall 0.05 px/ms, so a second later all have passed y = 48. A
  // flake that takes the slot of one deleted in the same tick moves at the next: a few ticks let all go.
  const auto shots = Run({"Snow(\"flakes.mvg\", 20, 0, 0, 64, 48, 30)", "Wait(100)", "Snow()"},
                         {100, 50, 1000, 1000, 1000, 1000, 1000});
  EXPECT_NE(shots[0], Plain);
  EXPECT_NE(shots[1], Plain);
  EXPECT_EQ(shots.back(), Plain);
}

TEST_F(Particles, SakuraEffectWithoutArgumentsClearsThePetalsAtOnce) {
  const auto shots = Run({"SakuraEffect(\"flakes.mvg\", 20, 40)", "Wait(300)", "SakuraEffect()"}, {250, 50});
  EXPECT_NE(shots[0], Plain);
  EXPECT_EQ(shots[1], Plain);
}

TEST_F(Particles, HostileArgumentsEndNormally) {
  const auto shots = Run({"Snow(\"flakes.mvg\", 10, 40, 0, 40, 48, 30)", "Snow(\"flakes.mvg\", 0, 50, 0, -50, 48, 31)",
                          "Snow(\"flakes.mvg\", -5, -2147483648, 0, 2147483647, 2147483647, 32)",
                          "Snow(\"missing.mvg\", 10, 0, 0, 64, 48, 33)", "Snow(1, 2, 3)", "SakuraEffect(\"x\")",
                          "SakuraEffect(\"flakes.mvg\", -1, -7, 2147483647)", "SakuraEffect(\"flakes.mvg\", 2147483647)",
                          "Snow(\"flakes.mvg\", 10, 10, 0, 9, 48, 34)"},
                         {0, 5000, 100000});
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[2], Plain) << "the last Snow has no room to spawn in; the petals stopped with their layers";
}

}  // namespace
