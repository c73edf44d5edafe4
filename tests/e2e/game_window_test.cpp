// The game window of the real program, headless: its picture at the game's size, Esc and the close
// question, and Alt+Enter between the window and full screen, which "System.dat" remembers.
#include <gtest/gtest.h>

#include <string>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/temp_folder.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::ReadU32;
using testsupport::TempFolder;

// "System.dat" keeps the screen mode at this offset.
constexpr size_t FullScreenOffset = 40;

TEST(GameWindow, ThePictureHasTheGamesSizeAndStartsWhite) {
  TempFolder game;
  game.Write("default.ini", "WindowSize = 320, 200\r\n");
  game.Write("start.mvs", "Wait(600000)\r\n");
  const auto run = testsupport::RunGame(
      game.path(), {.automation = "wait-frames 1 120000\nsnapshot " + game.File("shot.png") + "\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  graphics::DecodedImage shot;
  ASSERT_TRUE(graphics::DecodePng(game.Read("shot.png"), shot));
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 200);
  for (uint32_t pixel : shot.pixels) ASSERT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu) << "no layer has a picture yet";
}

TEST(GameWindow, EscapeAsksAndOkEndsAWaitingScriptWithBothFilesWritten) {
  TempFolder game;
  // The script is in its long wait (or about to enter it) when the player presses Escape; the run is killed
  // as timed out if the answer OK waited for the script.
  game.Write("start.mvs", "GlobalFlag[3] = 7\r\nKeyWait()\r\nWait(600000)\r\nGlobalFlag[3] = 8\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));  // no box before the key wait
  const auto run = testsupport::RunGame(
      game.path(), {.automation = "wait-input\nclick 10 10\nkey Escape\nbox OK\nkey Escape\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_TRUE(run.HasBox("確認 | 終了します。よろしいですか？ | Cancel")) << run.errorOutput;
  EXPECT_TRUE(run.HasBox("確認 | 終了します。よろしいですか？ | OK")) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 3), 7) << "the script ended where it waited";
  EXPECT_TRUE(game.Exists("Already.dat"));
}

TEST(GameWindow, AltEnterSwitchesTheScreenAndTheNextStartKeepsIt) {
  TempFolder game;
  // The script waits for the player, who switches the screen and then clicks to end it.
  game.Write("start.mvs", "KeyWait()\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));  // no box before the key wait
  const std::string altEnter = "wait-input\nkey-down Alt\nkey Return\nkey-up Alt\n";
  auto run = testsupport::RunGame(game.path(), {.automation = altEnter + "click 10 10\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(ReadU32(game.Read("System.dat"), FullScreenOffset), 1u) << "left in full screen";

  // The next start is full screen; Alt+Enter goes back to the window.
  run = testsupport::RunGame(game.path(),
                             {.automation = altEnter + "snapshot " + game.File("shot.png") + "\nclick 10 10\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(ReadU32(game.Read("System.dat"), FullScreenOffset), 0u);
  graphics::DecodedImage shot;
  ASSERT_TRUE(graphics::DecodePng(game.Read("shot.png"), shot));
  EXPECT_EQ(shot.width, 640) << "the picture keeps the game's size in every screen mode";
}

}  // namespace
