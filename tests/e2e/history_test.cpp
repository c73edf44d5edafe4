// History mode in the real program, driven by the automation through real key waits: the wheel, the keys
// and clicks page back through the pages fed so far and leave again; each page of the history looks as it
// did, and the page on screen comes back pixel for pixel; HistoryExitToNext leaves by paging past the
// newest page; the history survives a save and a load; a text box of the page hides while the history
// shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/system_data.h"
#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "platform/codepage.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/temp_folder.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::RunGame;
using testsupport::TempFolder;

// Two pages, each waiting for the player before it is fed; the history's colours are the text's, so a
// page of the history looks as the page did.
const std::string TwoPagesFed =
    "GraphicLoad(1, \"night.bmp\")\r\n"
    "HistoryTextColor(0xFFFFFF, 0xFFFFFF)\r\n"
    "StrOutNW(\"The first page of the story.\")\r\n"
    "KeyWait()\r\n"
    "PF()\r\n"
    "StrOutNW(\"A second page, longer than the first one was.\")\r\n"
    "KeyWait()\r\n"
    "PF()\r\n";
// And a third page waiting for the player.
const std::string ThreePages = TwoPagesFed +
                               "StrOutNW(\"Third.\")\r\n"
                               "KeyWait()\r\n"
                               "GlobalFlag[1] = 1\r\n";

class History : public testing::Test {
 protected:
  void SetUp() override {
    game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
    game.Write("night.bmp", MakeBmp(640, 480, [](int, int) { return 0x203040u; }));
  }
  std::string Shot(const char* name) const { return "snapshot " + game.File(name) + "\n"; }
  // The three pages as they were shown, each snapshot taken while its key wait waits.
  std::string ReadThreePages() const {
    return "wait-input\n" + Shot("page1.png") + "click 320 240\nwait-input\n" + Shot("page2.png") +
           "click 320 240\nwait-input\n" + Shot("page3.png");
  }
  void ExpectSame(const char* a, const char* b, const char* why) const {
    EXPECT_TRUE(game.Read(a) == game.Read(b)) << a << " and " << b << ": " << why;
  }
  TempFolder game;
};

TEST_F(History, TheWheelAndTheKeysPageBackAndThePageComesBack) {
  game.Write("start.mvs", ThreePages);
  const std::string automation = ReadThreePages() +
                                 "wheel 1\nwait-input\n" + Shot("history2.png") +
                                 "key Left\nwait-input\n" + Shot("history1.png") +
                                 "key Up\nwait-input\n" + Shot("oldest.png") +
                                 "wheel -1\nwait-input\n" + Shot("newer.png") +
                                 "key Down\nwait-input\n" + Shot("newest.png") +
                                 "click 320 240\nwait-input\n" + Shot("back.png") + "click 320 240\n";
  const auto run = RunGame(game.path(), {.automation = automation});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 1), 1) << "the story went on after the history";
  EXPECT_FALSE(game.Read("page1.png") == game.Read("page2.png")) << "the pages differ";
  ExpectSame("history2.png", "page2.png", "history mode opens on the newest page fed");
  ExpectSame("history1.png", "page1.png", "Left pages back");
  ExpectSame("oldest.png", "page1.png", "Up on the oldest page stays there");
  ExpectSame("newer.png", "page2.png", "the wheel toward the player pages forward");
  ExpectSame("newest.png", "page2.png", "Down on the newest page stays there");
  ExpectSame("back.png", "page3.png", "leaving shows the page on screen as it was");
}

TEST_F(History, PagingPastTheNewestLeavesWhenTheScriptSaysSo) {
  // The game takes the popup menu away, so that the right click reaches history mode.
  game.Write("start.mvs", "GlobalFlag[2] HistoryExitToNext(1)\r\nSubMenuScript(\"\")\r\n" + ThreePages);
  const std::string automation = ReadThreePages() +
                                 "key PageUp\nwait-input\n" + Shot("history2.png") +
                                 "key PageDown\nwait-input\n" + Shot("back.png") +
                                 "wheel 1\nwait-input\nclick 320 240 right\nwait-input\n" + Shot("right.png") +
                                 "click 320 240\n";
  const auto run = RunGame(game.path(), {.automation = automation});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 2), 1) << "HistoryExitToNext gives the flag set";
  EXPECT_EQ(GlobalFlagIn(system, 1), 1) << "one click ended the key wait after the history was left";
  ExpectSame("history2.png", "page2.png", "Page Up enters history mode on the newest page fed");
  ExpectSame("back.png", "page3.png", "Page Down past the newest page left history mode");
  ExpectSame("right.png", "page3.png", "a right click leaves history mode when the game has no popup menu");
}

// In history mode a right click opens the popup menu, its save items greyed (choosing one does nothing),
// unless the game's "PopmenuDisableHistoryMode" keeps the menu away there: the right click then leaves.
TEST_F(History, ARightClickOpensThePopupMenuUnlessTheGameKeepsItAway) {
  game.Write("start.mvs", "SaveEnableMode(1)\r\n" + ThreePages);
  for (const bool keptAway : {false, true}) {
    SCOPED_TRACE(keptAway ? "PopmenuDisableHistoryMode on" : "the default settings");
    game.Write("default.ini", std::string("PopmenuDisableHistoryMode = ") + (keptAway ? "1" : "0") + "\r\n");
    const std::string automation = ReadThreePages() + "wheel 1\nwait-input\n" + Shot("history2.png") +
                                   "menu 48003\nclick 320 240 right\nwait-input\n" + Shot("right.png") +
                                   "box OK\nclose\n";
    const auto run = RunGame(game.path(), {.automation = automation});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_FALSE(game.Exists("savedata.003")) << "no save from history mode";
    if (keptAway) {
      ExpectSame("right.png", "page3.png", "the right click left history mode");
    } else {
      ExpectSame("right.png", "history2.png", "the menu took the right click; the history still shows");
    }
  }
}

TEST_F(History, TheHistoryComesBackWithASave) {
  game.Write("start.mvs",
             TwoPagesFed +
             "SaveDataSave(1)\r\n"
             // Once after the save and once after the load, which resumes at the save.
             "GlobalFlag[5] = GlobalFlag[5] + 1\r\n"
             "if(GlobalFlag[5] = 1) {\r\n"
             "  HistoryReset()\r\n"
             "  SaveDataLoad(1)\r\n"
             "}\r\n"
             "StrOutNW(\"Third.\")\r\n"
             "KeyWait()\r\n"
             "GlobalFlag[1] = 1\r\n");
  const std::string automation = "wait-input\nclick 320 240\nwait-input\n" + Shot("page2.png") +
                                 "click 320 240\nwait-input\n" + Shot("page3.png") + "wheel 1\nwait-input\n" +
                                 Shot("history2.png") + "click 320 240\nwait-input\nclick 320 240\n";
  const auto run = RunGame(game.path(), {.automation = automation});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 5), 2) << "the load resumed at the save";
  EXPECT_EQ(GlobalFlagIn(system, 1), 1);
  ExpectSame("history2.png", "page2.png", "the loaded history holds the pages read before the save");
}

TEST_F(History, ADedicatedWindowListsTheEntriesAndGoesAwayAgain) {
  constexpr uint32_t Panel = 0x602020;
  game.Write("panel.bmp", MakeBmp(400, 300, [](int, int) { return Panel; }));
  game.Write("start.mvs",
             "GraphicLoad(20, \"panel.bmp\", 100, 40)\r\n"
             "GraphicHide(20)\r\n"
             "HistoryWindowSet(20, 10, 10, 390, 290)\r\n" +
                 ThreePages);
  const std::string automation = ReadThreePages() + "wheel 1\nwait-input\n" + Shot("list.png") +
                                 "click 320 240\nwait-input\n" + Shot("back.png") + "click 320 240\n";
  const auto run = RunGame(game.path(), {.automation = automation});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  graphics::DecodedImage list;
  ASSERT_TRUE(graphics::DecodePng(game.Read("list.png"), list));
  ASSERT_EQ(list.width, 640);
  auto pixel = [&](int x, int y) { return list.pixels[static_cast<size_t>(y * 640 + x)] & 0xFFFFFF; };
  EXPECT_EQ(pixel(495, 335), Panel) << "the history window shows while the history runs";
  // Both entries stand in the window, one below the other: white text in the rows of each.
  auto lightRows = [&](int top, int bottom) {
    int light = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 110; x < 490; ++x) light += pixel(x, y) == 0xFFFFFF;
    return light;
  };
  EXPECT_GT(lightRows(50, 80), 0) << "the first page at the top";
  EXPECT_GT(lightRows(80, 160), 0) << "the second page below it";
  EXPECT_EQ(lightRows(382, 470), 0) << "the message window is hidden meanwhile";
  ExpectSame("back.png", "page3.png", "leaving hides the history window and shows the page as it was");
}

TEST_F(History, ATextBoxHidesWhileTheHistoryShowsAndComesBackAsItWas) {
  game.Write("start.mvs", TwoPagesFed +
                              "StrOutNW(\"Third.\")\r\n"
                              "TextBoxSet(100, 200, 240, 24, 0xFFFFFF)\r\n"
                              "KeyWait()\r\n"
                              "GlobalString[1] TextBoxStringGet()\r\n");
  // The name typed into the box shows on the third page; history mode opens on the second, which had no
  // box; back on the third page the box takes what is typed next.
  const std::string automation = "wait-input\nclick 320 240\nwait-input\n" + Shot("page2.png") +
                                 "click 320 240\nwait-input\ntype Name\n" + Shot("page3.png") +
                                 "wheel 1\nwait-input\n" + Shot("history2.png") + "click 320 240\nwait-input\n" +
                                 Shot("back.png") + "type X\nclick 320 240\n";
  const auto run = RunGame(game.path(), {.automation = automation});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  ExpectSame("history2.png", "page2.png", "the history shows the page without the box over it");
  ExpectSame("back.png", "page3.png", "leaving shows the box again with its text and caret");
  core::SystemDataContents contents;
  ASSERT_TRUE(core::ParseSystemData(game.Read("System.dat"), contents));
  std::string name;
  for (const auto& [at, bytes] : contents.globalStrings)
    if (at == 1) name = platform::ToUtf8(platform::CodePage::ShiftJis, bytes);
  EXPECT_EQ(name, "NameX") << "the box kept its text and has the keyboard again";
}

}  // namespace
