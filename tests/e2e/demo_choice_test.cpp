// The bundled demo's choice across two runs: the first run turns auto mode on and off again from the popup
// menu while the choice waits, answers with the first option and reads its page; the second run passes the
// pages it read before by itself, shows the answer given before in grey, and stops at the page of the other
// answer, which no run read yet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/demo_game.h"
#include "support/game_run.h"
#include "support/temp_folder.h"

namespace {

// The options in the message window (layer 10 at (24, 382), text from (10, 5), one 24-pixel line each).
constexpr int OptionX = 300;
constexpr int FirstOptionY = 395;
constexpr int SecondOptionY = 425;

struct Band {
  int top, bottom;
};
constexpr Band FirstOptionText = {387, 411};
constexpr Band SecondOptionText = {411, 435};
// The options stand on the message window's first two lines.
constexpr Band FirstLine = FirstOptionText;
constexpr Band SecondLine = SecondOptionText;

// Pixels of the band, left of the character, whose three channels lie within 12 of `level`.
int PixelsNear(const graphics::DecodedImage& shot, const Band& band, int level) {
  int count = 0;
  for (int y = band.top; y < band.bottom; ++y)
    for (int x = 34; x < 240; ++x) {
      const uint32_t pixel = shot.pixels[static_cast<size_t>(y * shot.width + x)];
      const int channels[] = {int(pixel & 0xFF), int((pixel >> 8) & 0xFF), int((pixel >> 16) & 0xFF)};
      bool near = true;
      for (int channel : channels) near = near && std::abs(channel - level) <= 12;
      count += near;
    }
  return count;
}

TEST(DemoGame, ASecondRunSkipsWhatTheFirstReadAndStopsAtTheNewAnswer) {
  testsupport::TempFolder demo;
  ASSERT_TRUE(testsupport::BuildDemoGame(demo));
  const std::string first = demo.File("first.png");
  const std::string second = demo.File("second.png");
  const std::string answer = demo.File("answer.png");
  const std::string pass = "wait-input\nclick 300 100\n";
  const auto option = [](int y) { return "click " + std::to_string(OptionX) + " " + std::to_string(y) + "\n"; };

  // First run: past the opening movie, the title and three pages; at the choice "オートプレイ" chosen twice
  // from the popup menu (each time the game, on the held clock, runs on until it waits again); the first
  // answer, its page and the last page.
  const std::string autoItem = "menu 40044\nclick 300 100 right\nclock step 0\n";
  auto run = testsupport::RunGame(
      demo.path(), {.automation = testsupport::ReachTitle + std::string("click 300 100\n") + pass + pass + pass +
                                  "wait-input\nsnapshot " + first + "\nclock hold\n" + autoItem + autoItem +
                                  "clock run\n" + option(FirstOptionY) + "wait-input\nsnapshot " + answer + "\n" +
                                  pass + pass + "wait 300\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  graphics::DecodedImage answerPage;
  ASSERT_TRUE(graphics::DecodePng(demo.Read("answer.png"), answerPage));
  // The answer's page is a single line; the choice, and the page after the answers, show a second one.
  EXPECT_GT(PixelsNear(answerPage, FirstLine, 0xFF), 100) << "the first answer's page shows";
  EXPECT_EQ(PixelsNear(answerPage, SecondLine, 0xFF), 0) << "the first answer's page shows";

  // Second run: past the opening movie and the title, the pages read before pass by themselves and the choice
  // is the next wait; the answer given before is grey; the other answer's page, which no run showed yet, waits.
  run = testsupport::RunGame(demo.path(), {.automation = testsupport::ReachTitle + std::string("click 300 100\n") +
                                                         "wait-input\nsnapshot " + second + "\n" +
                                                         option(SecondOptionY) + "wait-input\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;

  graphics::DecodedImage before, after;
  ASSERT_TRUE(graphics::DecodePng(demo.Read("first.png"), before));
  ASSERT_TRUE(graphics::DecodePng(demo.Read("second.png"), after));
  // Glyph edges blend the text's colour into the hills, so a few pixels of either level are found anywhere.
  EXPECT_GT(PixelsNear(before, FirstOptionText, 0xFF), 100) << "both answers are white at first";
  EXPECT_GT(PixelsNear(before, SecondOptionText, 0xFF), 100);
  EXPECT_GT(PixelsNear(after, FirstOptionText, 0xA0), 2 * PixelsNear(before, FirstOptionText, 0xA0) + 100)
      << "the answer given before is grey";
  EXPECT_EQ(PixelsNear(after, FirstOptionText, 0xFF), 0);
  EXPECT_GT(PixelsNear(after, SecondOptionText, 0xFF), 100) << "the other is still white";
}

}  // namespace
