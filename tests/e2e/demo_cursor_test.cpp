// The bundled demo game ships a mouse cursor of its own, drawn by demo/'s generator and packed into its
// archive: our cursor reader takes the generator's file, and the demo runs with it.
#include <gtest/gtest.h>

#include <string>

#include "core/cursor_file.h"
#include "core/fetch_file.h"
#include "support/demo_game.h"
#include "support/game_run.h"
#include "support/temp_folder.h"

namespace {

TEST(DemoGame, ShowsTheCursorItsGeneratorDrew) {
  testsupport::TempFolder demo;
  ASSERT_TRUE(testsupport::BuildDemoGame(demo));
  ASSERT_FALSE(demo.Exists("arrow.cur")) << "the cursor lives in the archive only";
  {
    testsupport::WorkingDirectory inside(demo.path());
    core::ResetArchives();
    const platform::CursorHandle cursor = core::LoadCursorFile("arrow.cur");
    core::ResetArchives();
    ASSERT_NE(cursor, nullptr);
    const platform::CursorImage& image = cursor->Frames().images.at(0);
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.hotspotX, 0) << "the arrow's tip clicks";
    EXPECT_EQ(image.hotspotY, 0);
    EXPECT_EQ(image.pixels[0], 0xFF281C0Cu) << "the outline at the tip";
    EXPECT_EQ(image.pixels[8 * 32 + 3], 0xFFFAD660u) << "the fill inside";
    EXPECT_EQ(image.pixels[31 * 32 + 31], 0u) << "clear outside the arrow";
  }
  const auto run = testsupport::RunGame(
      demo.path(), {.automation = testsupport::ReachTitle + std::string("move 100 100\nmove 120 110\nbox OK\nclose\n")});
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
}

}  // namespace
