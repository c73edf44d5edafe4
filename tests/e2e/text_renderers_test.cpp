// Story text drawn by each renderer: a page over a picture, in two colours and with a ruby, looks the same
// whether the software compositor or the accelerated renderer draws it (the glyphs' soft edges are blended
// by the GPU, which rounds its own way).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/snapshot_checks.h"
#include "support/temp_folder.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr uint32_t Ground = 0x203040;

const char* const Page =
    "GraphicLoad(1, \"night.bmp\")\r\n"
    "StrOutNW(\"The first page of the story, \")\r\n"
    "TextColor(0xFFC040)\r\n"
    "StrOutNW(\"in gold, and a r@r(1,ruby)uby over it.\")\r\n"
    "KeyWait()\r\n";

// The page as a snapshot shows it while its key wait waits, drawn by the renderer that "System.dat" names.
std::vector<uint32_t> PageDrawnBy(testsupport::Renderer renderer) {
  testsupport::TempFolder game;
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
  game.Write("night.bmp", MakeBmp(Width, Height, [](int, int) { return Ground; }));
  if (renderer == testsupport::Renderer::Accelerated) {
    EXPECT_TRUE(testsupport::ChooseRenderMode(game, 1));
  }
  game.Write("start.mvs", Page);
  const auto run = testsupport::RunGame(
      game.path(), {.automation = "wait-input 30000\nsnapshot " + game.File("page.png") + "\nbox OK\nclose\n"});
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_FALSE(run.HasBoxStartingWith("Direct3D DeviceCreateError")) << run.errorOutput;
  return testsupport::ReadSnapshot(game, game.File("page.png"), Width, Height);
}

TEST(TextInBothRenderers, APageLooksTheSameDrawnByEither) {
  const std::vector<uint32_t> software = PageDrawnBy(testsupport::Renderer::Software);
  const std::vector<uint32_t> accelerated = PageDrawnBy(testsupport::Renderer::Accelerated);
  ASSERT_EQ(software.size(), static_cast<size_t>(Width * Height));
  size_t ink = 0, gold = 0;
  for (uint32_t pixel : software) {
    if (pixel == Ground) continue;
    ++ink;
    if (((pixel >> 16) & 0xFF) > 0xC0 && (pixel & 0xFF) < 0x80) ++gold;
  }
  ASSERT_GT(ink, 500u) << "the page has text on it";
  ASSERT_GT(gold, 50u) << "and some of it in gold";
  testsupport::ExpectPictureWithin(accelerated, software, Width, 2, "the accelerated page against the software one");
}

}  // namespace
