// The bundled demo's message-window buttons: a tab over the plate's right end with the history, skip, auto
// and hide buttons, drawn from the demo's button pictures; the hide button takes the message window away
// until the next click, which brings it back with the page still waiting (the hidden picture itself is
// checked in the unit tests: while it is hidden nothing moves, so no picture to wait for is presented); the
// history button leaves the page waiting too; the skip button passes the pages up to the choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/demo_game.h"
#include "support/game_run.h"
#include "support/temp_folder.h"

namespace {

using testsupport::ArchivedPicture;
using testsupport::BuildDemo;

// The tab of the buttons (layer 11) and the buttons on it, 56 × 18 pixels each, 58 apart, from (4, 2).
constexpr int TabX = 382;
constexpr int TabY = 346;
constexpr int TabWidth = 238;
constexpr int TabHeight = 22;
enum Button { HistoryButton, SkipButton, AutoButton, HideButton };
std::string ClickOn(Button button) {
  return "click " + std::to_string(TabX + 4 + 58 * button + 28) + " " + std::to_string(TabY + 2 + 9) + "\n";
}
// The message window with its tab, from the tab's top to the foot of the picture.
constexpr int WindowTop = TabY;

graphics::DecodedImage Snapshot(const testsupport::TempFolder& demo, const std::string& name) {
  graphics::DecodedImage image;
  EXPECT_TRUE(graphics::DecodePng(demo.Read(name), image)) << name;
  return image;
}

// Pixels of the rows from `top` down whose colour differs from the background's.
int DifferentPixels(const graphics::DecodedImage& shot, const graphics::DecodedImage& background, int top) {
  int count = 0;
  for (int y = top; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const size_t i = static_cast<size_t>(y * shot.width + x);
      count += (shot.pixels[i] & 0xFFFFFF) != (background.pixels[i] & 0xFFFFFF);
    }
  return count;
}

// Pale pixels of the box (every channel at least 0xB0): the letters of the buttons.
int PalePixels(const graphics::DecodedImage& shot, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const uint32_t pixel = shot.pixels[static_cast<size_t>(y * shot.width + x)];
      count += (pixel & 0xFF) >= 0xB0 && ((pixel >> 8) & 0xFF) >= 0xB0 && ((pixel >> 16) & 0xFF) >= 0xB0;
    }
  return count;
}

// Pixels that differ between two pictures, outside the key-wait icon, which bobs at the window's
// bottom-right corner, and outside the tab when `withTab` is false (a button lights up under the mouse).
int ChangedPixels(const graphics::DecodedImage& a, const graphics::DecodedImage& b, bool withTab) {
  int count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (x >= 560 && x < 620 && y >= 420 && y < 468) continue;
      if (!withTab && x >= TabX && x < TabX + TabWidth && y >= TabY && y < TabY + TabHeight) continue;
      const size_t i = static_cast<size_t>(y * a.width + x);
      count += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
    }
  return count;
}

TEST(DemoGame, TheMessageWindowButtonsShowHideAndKeepThePage) {
  testsupport::TempFolder demo;
  BuildDemo(demo);
  // The key-wait icon bobs while a page waits, so a wait's pictures keep being presented.
  const std::string shown = "wait-input\nwait-frames 2\n";
  // The first page; the hide button, then a click that brings the window back; the history button (the
  // history returns, and the page waits again); a click anywhere else, and the second page waits.
  const auto run = testsupport::RunGame(
      demo.path(),
      {.automation = testsupport::ReachTitle + std::string("click 320 240\n") + shown + "snapshot " + demo.File("page.png") + "\n" +
                     ClickOn(HideButton) + "wait-input\nclick 100 100\n" + shown + "snapshot " +
                     demo.File("back.png") + "\n" + ClickOn(HistoryButton) + shown + "snapshot " +
                     demo.File("history.png") + "\nclick 100 100\n" + shown + "snapshot " + demo.File("next.png") +
                     "\nbox OK\nclose\n",
       .timeoutMs = 60000});
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const graphics::DecodedImage background = ArchivedPicture(demo, "scene_bg.png");
  const graphics::DecodedImage page = Snapshot(demo, "page.png");
  ASSERT_EQ(page.width, 640);

  // The four labels stand on the tab, over the window's plate.
  for (int button = HistoryButton; button <= HideButton; ++button) {
    const int left = TabX + 4 + 58 * button;
    EXPECT_GE(PalePixels(page, left, TabY + 2, left + 56, TabY + 20), 40) << "the label of button " << button;
  }
  EXPECT_GT(DifferentPixels(page, background, WindowTop), TabWidth * TabHeight) << "the plate, its tab and the text";
  // The click after the hide button only brings the window back: the first page waits again as it was, and
  // after the history button too; the next click goes on to the second page.
  EXPECT_EQ(ChangedPixels(page, Snapshot(demo, "back.png"), true), 0) << "the first page, restored";
  EXPECT_EQ(ChangedPixels(page, Snapshot(demo, "history.png"), false), 0) << "the first page after the history";
  EXPECT_GT(ChangedPixels(page, Snapshot(demo, "next.png"), true), 1000) << "the second page";
}

TEST(DemoGame, TheSkipButtonPassesThePagesUpToTheChoice) {
  testsupport::TempFolder demo;
  BuildDemo(demo);
  // Past the title, the skip button on the first page; skip mode passes the two other pages, and the next
  // wait for the player is the choice, which ends skip mode: a click on its first answer, then the answer's
  // page takes a Return, the hero's name a click and the last page a Return, and the demo ends by itself. Without the skip the demo would
  // still wait for the player at the end of these steps.
  const auto run = testsupport::RunGame(
      demo.path(), {.automation = testsupport::ReachTitle + std::string("click 320 240\nwait-input\n") + ClickOn(SkipButton) +
                                  "wait-input\nclick 300 395\nwait-input\nkey Return\nwait-input\nclick 100 100\nwait-input\nkey Return\n",
                    .timeoutMs = 60000});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(testsupport::GlobalFlagIn(demo.Read("System.dat"), 0), 1) << "one run of the demo, to its end";
}

}  // namespace
