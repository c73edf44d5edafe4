// The bundled demo saves its story into slot 1 before the choice; the next run's title shows that save's
// preview, and the L key loads it: the choice comes back exactly as the first run showed it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/demo_game.h"
#include "support/game_run.h"
#include "support/temp_folder.h"

namespace {

using testsupport::ReadU32;

// Where the title shows the save's thumbnail (the preview layer at (150, 282), its thumbnail at (0, 0)).
constexpr int ThumbnailX = 150, ThumbnailY = 282, ThumbnailWidth = 80, ThumbnailHeight = 60;

TEST(DemoGame, TheTitleLoadsTheSaveOfAnEarlierRun) {
  testsupport::TempFolder demo;
  ASSERT_TRUE(testsupport::BuildDemoGame(demo));
  const std::string pass = "wait-input\nclick 300 100\n";

  // First run: past the opening movie, the title and the three pages; the story has saved when the choice
  // waits.
  auto run = testsupport::RunGame(demo.path(), {.automation = testsupport::ReachTitle + std::string("click 300 100\n") +
                                                              pass + pass + pass + "wait-input\nsnapshot " +
                                                              demo.File("played.png") + "\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const std::vector<uint8_t> save = demo.Read("savedata.001");
  ASSERT_GT(save.size(), 72u);

  // Second run: after the opening movie the title shows the save's preview; L loads it.
  run = testsupport::RunGame(demo.path(), {.automation = testsupport::ReachTitle +
                                                         std::string("snapshot ") + demo.File("title.png") +
                                                         "\nkey L\nwait-input\nsnapshot " + demo.File("loaded.png") +
                                                         "\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_FALSE(run.HasBoxStartingWith("Load Error")) << run.errorOutput;

  graphics::DecodedImage played, title, loaded;
  ASSERT_TRUE(graphics::DecodePng(demo.Read("played.png"), played));
  ASSERT_TRUE(graphics::DecodePng(demo.Read("title.png"), title));
  ASSERT_TRUE(graphics::DecodePng(demo.Read("loaded.png"), loaded));
  ASSERT_EQ(played.pixels.size(), loaded.pixels.size());
  int different = 0;
  for (size_t i = 0; i < played.pixels.size(); ++i) different += (played.pixels[i] & 0xFFFFFF) != (loaded.pixels[i] & 0xFFFFFF);
  EXPECT_EQ(different, 0) << "the loaded choice is the one the first run showed";

  // The preview's thumbnail is the stored one, pixel for pixel (a bottom-up 24-bit BMP in the file).
  const uint32_t bmp = ReadU32(save, 48);
  ASSERT_EQ(ReadU32(save, bmp + 18), static_cast<uint32_t>(ThumbnailWidth));
  int wrong = 0;
  for (int y = 0; y < ThumbnailHeight; ++y)
    for (int x = 0; x < ThumbnailWidth; ++x) {
      const size_t at = bmp + 54 + static_cast<size_t>(ThumbnailHeight - 1 - y) * ThumbnailWidth * 3 + x * 3;
      const uint32_t stored = save[at] | save[at + 1] << 8 | save[at + 2] << 16;
      const uint32_t shown = title.pixels[static_cast<size_t>((ThumbnailY + y) * title.width + ThumbnailX + x)] & 0xFFFFFF;
      wrong += stored != shown;
    }
  EXPECT_EQ(wrong, 0) << "the title shows the save's thumbnail";
}

}  // namespace
