// Key waits in the real program, driven by the automation: a page waits for the player and not for less;
// a click, Return, a wheel notch back and the skip key go on; a wheel notch away (the history) and a right
// click without a sub-menu wait on; closing the window during a wait ends the program with its files
// written; a key wait on read text passes on the next run; the key-wait icon and the layers shown only
// while waiting are on the picture during the wait and gone after it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/temp_folder.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::RunGame;

constexpr uint32_t Grey = 0x808080;
constexpr uint32_t IconColour = 0xE02020;
constexpr uint32_t ShownColour = 0x2040C0;

std::vector<uint8_t> FlatBmp(int width, int height, uint32_t colour) {
  BmpPicture picture;
  picture.width = width;
  picture.height = height;
  picture.values.assign(static_cast<size_t>(width * height), colour);
  return MakeBmp(picture);
}

// A game folder whose system graphic holds the key-wait icon: character 0, two 16 × 16 frames of one
// colour, 100 ms each.
class TempFolder : public testsupport::TempFolder {
 public:
  TempFolder() {
    Write("system.mvg", MakeMvg({.colour = FlatBmp(32, 16, IconColour),
                                 .frameTable = FrameTableBytes({{0, 0, 16, 16, 100, 0, 0, 0},
                                                                {16, 0, 16, 16, 100, 0, 0, 0}})}));
  }
};

// The colour of a snapshot's pixel.
uint32_t PixelAt(const testsupport::TempFolder& game, const char* shot, int x, int y) {
  graphics::DecodedImage image;
  EXPECT_TRUE(graphics::DecodePng(game.Read(shot), image)) << shot;
  if (x >= image.width || y >= image.height) return 0xFFFFFFFFu;
  return image.pixels[static_cast<size_t>(y * image.width + x)] & 0xFFFFFF;
}

TEST(KeyWait, APageWaitsForTheClick) {
  TempFolder game;
  // TTE(limit) runs its block when the timed wait took less than the limit, and clears the register.
  game.Write("start.mvs",
             "KeyWaitTTE()\r\n"
             "TTE(700) { GlobalFlag[1] = 1 }\r\n"
             "TTE(600000) { GlobalFlag[2] = 1 }\r\n");
  auto run = RunGame(game.path(), {.automation = "wait-input\nwait 700\nclick 100 100\n"});
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 1), 0) << "the wait lasted until the click";
  EXPECT_EQ(GlobalFlagIn(system, 2), 1) << "and it was measured";
}

TEST(KeyWait, WhatEndsAKeyWaitAndWhatWaitsOn) {
  TempFolder game;
  game.Write("start.mvs",
             "KeyWait()\r\nGlobalFlag[1] = 1\r\n"
             "KeyWait()\r\nGlobalFlag[2] = 1\r\n"
             "KeyWait()\r\nGlobalFlag[3] = 1\r\n"
             "KeyWait()\r\nGlobalFlag[4] = 1\r\n"
             "KeyWait()\r\nGlobalFlag[5] = 1\r\n");
  // Every wait-input below needs a wait that began after the command before it: a wait that goes on
  // after a wheel notch away or a right click is a new one.
  auto run = RunGame(game.path(), {.automation = "wait-input\nclick 320 240\n"
                                                 "wait-input\nkey Return\n"
                                                 "wait-input\nwheel -1\n"
                                                 "wait-input\nwheel 1\n"
                                                 "wait-input\nclick 320 240 right\n"
                                                 "wait-input\nkey Control\n"
                                                 "wait-input\nbox OK\nclose\n"});
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 1), 1);
  EXPECT_EQ(GlobalFlagIn(system, 2), 1);
  EXPECT_EQ(GlobalFlagIn(system, 3), 1);
  EXPECT_EQ(GlobalFlagIn(system, 4), 1) << "the skip key ended the fourth wait after the wheel and the right click";
  EXPECT_EQ(GlobalFlagIn(system, 5), 0) << "the window was closed during the fifth";
}

TEST(KeyWait, ClosingTheWindowDuringAWaitEndsTheProgram) {
  TempFolder game;
  game.Write("start.mvs",
             "GlobalFlag[1] = 1\r\n"
             "KeyWait()\r\n"
             "GlobalFlag[2] = 1\r\n");
  // Without the close the key wait would last until the run's time-out.
  auto run = RunGame(game.path(), {.automation = "wait-input\nbox OK\nclose\n"});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_TRUE(run.HasBoxStartingWith("確認 | 終了します。よろしいですか？")) << run.errorOutput;
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 1), 1);
  EXPECT_EQ(GlobalFlagIn(system, 2), 0);
  EXPECT_TRUE(game.Exists("Already.dat"));
}

TEST(KeyWait, KeyWaitNAPassesTextReadOnAnEarlierRun) {
  TempFolder game;
  game.Write("start.mvs",
             "KeyWaitNA()\r\n"
             "GlobalFlag[1] = GlobalFlag[1] + 1\r\n"
             "KeyWait()\r\n"
             "GlobalFlag[2] = GlobalFlag[2] + 1\r\n");
  // First run: both wait; the first is ended by a click, the window closed during the second.
  auto first = RunGame(game.path(), {.automation = "wait-input\nclick 10 10\nwait-input\nbox OK\nclose\n"});
  EXPECT_EQ(first.exitCode, 0) << first.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 1), 1);
  // Second run: the first wait-input meets the KeyWait, since KeyWaitNA passed.
  auto second = RunGame(game.path(), {.automation = "wait-input\nbox OK\nclose\n"});
  EXPECT_EQ(second.exitCode, 0) << second.errorOutput;
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 1), 2);
  EXPECT_EQ(GlobalFlagIn(system, 2), 0);
}

TEST(KeyWait, TheIconAndTheWaitOnlyLayersShowWhileWaiting) {
  TempFolder game;
  game.Write("grey.bmp", FlatBmp(640, 480, Grey));
  game.Write("blue.bmp", FlatBmp(40, 30, ShownColour));
  // Over a grey background, layer 3 shows only while a key wait waits; the icon sits 30 pixels in from the
  // bottom-right corner of the message window's text area: layer 10 at (24, 382), text area (10, 5, 586, 78).
  game.Write("start.mvs",
             "GraphicLoad(1, \"grey.bmp\")\r\n"
             "GraphicLoad(3, \"blue.bmp\", 100, 100)\r\n"
             "GraphicHide(3)\r\n"
             "KeyWaitGraphicShow(3)\r\n"
             "KeyWaitIcon(1)\r\n"
             "KeyWaitIconNumber(0)\r\n"
             "KeyWait()\r\n"
             "KeyWaitGraphicShow()\r\n"
             "KeyWaitIcon(0)\r\n"
             "KeyWait()\r\n");
  auto run = RunGame(game.path(), {.automation = "wait-input\nwait-frames 2\nsnapshot " + game.File("during.png") +
                                                 "\nclick 320 240\nwait-input\nclock hold\nclock step 0\nsnapshot " +
                                                 game.File("after.png") + "\nclock run\nclick 320 240\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(PixelAt(game, "during.png", 24 + 556 + 8, 382 + 48 + 8), IconColour);
  EXPECT_EQ(PixelAt(game, "during.png", 24 + 556 - 1, 382 + 48 + 8), Grey) << "the icon's left edge";
  EXPECT_EQ(PixelAt(game, "during.png", 120, 110), ShownColour);
  EXPECT_EQ(PixelAt(game, "after.png", 24 + 556 + 8, 382 + 48 + 8), Grey);
  EXPECT_EQ(PixelAt(game, "after.png", 120, 110), Grey);
}

}  // namespace
