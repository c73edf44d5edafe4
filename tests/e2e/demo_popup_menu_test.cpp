// The bundled demo's popup menu: at a page of the story a right click opens it, a save into a slot is
// written there with the window's title as its comment, and in a later run a load of that slot from the
// menu comes back to that page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "platform/codepage.h"
#include "save/save_slot_header.h"
#include "support/demo_game.h"
#include "support/game_run.h"
#include "support/temp_folder.h"

namespace {

TEST(DemoGame, ThePopupMenuSavesAndLoads) {
  testsupport::TempFolder demo;
  ASSERT_TRUE(testsupport::BuildDemoGame(demo));
  const std::string pass = "wait-input\nclick 300 100\n";
  // Past the opening movie to the title, and on from it.
  const std::string title = testsupport::ReachTitle + std::string("click 300 100\n");

  // First run: past the title to the story's second page, saved there into slot 4 from the menu. The page is
  // looked at after a step of the held clock, which ends once a picture made after the page was written has
  // been presented (a busy frame thread may still show the page before).
  auto run = testsupport::RunGame(
      demo.path(), {.automation = title + pass + "wait-input\nclock hold\nclock step 0\nsnapshot " +
                                  demo.File("saved.png") +
                                  "\nclock run\nbox OK\nmenu 48004\nclick 300 100 right\nwait-input\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_TRUE(run.HasBox("確認 | セーブします。よろしいですか？ | OK")) << run.errorOutput;
  ASSERT_TRUE(demo.Exists("savedata.004"));
  // The demo names its window, and a save from the menu takes that name as its comment, which the load
  // menu shows after the save's date.
  const std::vector<uint8_t> file = demo.Read("savedata.004");
  const save::SaveSlotHeader header = save::DecodeSaveSlotHeader(file);
  const std::string name = platform::FromUtf8(platform::CodePage::ShiftJis, "夕暮れの約束 - Morv デモ");
  EXPECT_EQ(save::SectionText(save::SectionBytes(file, header.title), 255), name);
  EXPECT_EQ(save::SectionText(save::SectionBytes(file, header.comment), 255), name);

  // Second run: at the first page of the story, slot 4 is loaded from the menu. The load shows the loaded
  // page through a dither of 16 steps of 50 ms; with the clock held, the steps are taken one by one (more
  // than enough of them, as the first may come before the load has begun), and the last step returns once
  // the loaded page waits for the player and has been presented.
  std::string loadTransition;
  for (int step = 0; step < 24; ++step) loadTransition += "clock step 50\n";
  run = testsupport::RunGame(demo.path(), {.automation = title + "wait-input\nclock hold\nbox OK\nmenu 49004\nclick 300 100 right\n" +
                                                                loadTransition + "snapshot " +
                                                                demo.File("loaded.png") + "\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_FALSE(run.HasBoxStartingWith("Load Error")) << run.errorOutput;
  graphics::DecodedImage saved, loaded;
  ASSERT_TRUE(graphics::DecodePng(demo.Read("saved.png"), saved));
  ASSERT_TRUE(graphics::DecodePng(demo.Read("loaded.png"), loaded));
  ASSERT_EQ(saved.pixels.size(), loaded.pixels.size());
  // The key-wait icon bobs in the message window's bottom-right corner, and the story's arrow in the sky's
  // top-right corner: their frames are not compared.
  int different = 0;
  for (size_t i = 0; i < saved.pixels.size(); ++i) {
    const size_t x = i % static_cast<size_t>(saved.width), y = i / static_cast<size_t>(saved.width);
    if ((x >= 570 && y >= 420) || (x >= 596 && y < 48)) continue;
    different += (saved.pixels[i] & 0xFFFFFF) != (loaded.pixels[i] & 0xFFFFFF);
  }
  EXPECT_EQ(different, 0) << "the loaded page is the one that was saved";
}

}  // namespace
