// The popup menu played through the real program: a right click opens it and the automation's "menu ID"
// chooses, as a player would. Settings reach "System.dat", saves are written and loaded back (in the game
// folder and in the save folder of "default.ini"), the mode items change how pages turn (a choice goes on
// waiting for its answer, and the ticked item ends its mode), and the title and quit items ask first. A page
// loaded from the menu looks as it did when it was saved, buttons and all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/snapshot_checks.h"

namespace {

using testsupport::GameRunResult;
using testsupport::GlobalFlagIn;
using testsupport::ReadU32;
using testsupport::RunGame;
using testsupport::TempFolder;

// "System.dat" fields.
constexpr size_t FullScreenAt = 40, TextSpeedAt = 44, TransitionModeAt = 48;

void WriteGame(const TempFolder& folder, const std::vector<std::string>& lines, const std::string& ini = "") {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  folder.Write("start.mvs", text);
  folder.Write("system.mvg", MakeMvg({.colour = MakeBmp({.values = {0}})}));
  if (!ini.empty()) folder.Write("default.ini", ini);
}

int32_t Flag(const TempFolder& folder, int index) { return GlobalFlagIn(folder.Read("System.dat"), index); }

// The automation lines that choose the item from the menu a right click opens.
std::string Choose(unsigned id) { return "menu " + std::to_string(id) + "\nclick 100 100 right\n"; }

TEST(PopupMenu, SettingItemsReachSystemDat) {
  struct Case {
    std::vector<unsigned> items;
    uint32_t textSpeed;
    uint32_t transitionMode;
    uint32_t fullScreen;
  };
  const Case cases[] = {
      {{40012, 40021, 40005}, 60, 0, 1},
      {{40014, 40020, 40005, 40006}, 1, 1, 0},
      {{40015, 40019}, 0, 2, 0},
      {{40012, 40013}, 30, 2, 0},
  };
  for (const Case& c : cases) {
    TempFolder game;
    WriteGame(game, {"KeyWait()"});
    std::string automation = "wait-input\n";
    for (unsigned id : c.items) automation += Choose(id);
    automation += "box OK\nclose\n";
    const GameRunResult run = RunGame(game.path(), {.automation = automation});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    const std::vector<uint8_t> system = game.Read("System.dat");
    EXPECT_EQ(ReadU32(system, TextSpeedAt), c.textSpeed) << c.items.front();
    EXPECT_EQ(ReadU32(system, TransitionModeAt), c.transitionMode) << c.items.front();
    EXPECT_EQ(ReadU32(system, FullScreenAt), c.fullScreen) << c.items.front();
  }
}

TEST(PopupMenu, TheTitleItemAsksAndStartsTheGameAgain) {
  // The second pass from the title ends by itself; after Cancel the first page still waits and the
  // player quits there.
  struct Case {
    const char* answer;
    std::string then;
    int32_t passes;
  };
  for (const Case& c : {Case{"OK", "", 2}, Case{"Cancel", "wait-input\nbox OK\nclose\n", 1}}) {
    TempFolder game;
    WriteGame(game, {"GlobalFlag[1] = GlobalFlag[1] + 1", "if(GlobalFlag[1] < 2) {", "  KeyWait()", "}"});
    const GameRunResult run =
        RunGame(game.path(), {.automation = "wait-input\nbox " + std::string(c.answer) + "\n" + Choose(40023) + c.then});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(run.HasBox(std::string("確認 | タイトルへ戻りますか？ | ") + c.answer)) << run.errorOutput;
    EXPECT_EQ(Flag(game, 1), c.passes) << c.answer;
  }
}

TEST(PopupMenu, TheQuitItemAsksAsTheCloseButtonDoes) {
  TempFolder game;
  WriteGame(game, {"KeyWait()", "GlobalFlag[1] = 1", "KeyWait()"});
  const GameRunResult run = RunGame(game.path(), {.automation = "wait-input\nbox OK\n" + Choose(40010)});
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_FALSE(run.timedOut);
  EXPECT_TRUE(run.HasBox("確認 | 終了します。よろしいですか？ | OK")) << run.errorOutput;
  EXPECT_EQ(Flag(game, 1), 0) << "the game ended at its first page";
}

// Skip mode passes the pages that wait for a click; auto mode turns them by itself. Either way the game
// runs to its end with no further input.
TEST(PopupMenu, TheModeItemsTurnThePages) {
  for (unsigned item : {40016u, 40044u}) {
    TempFolder game;
    WriteGame(game, {"ScriptSkipMode(1)", "KeyWait()", "GlobalFlag[1] = 1", "KeyWait()",
                     "GlobalFlag[2] = 1", "KeyWait()", "GlobalFlag[3] = 1"});
    const GameRunResult run = RunGame(game.path(), {.automation = "wait-input\n" + Choose(item)});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_FALSE(run.timedOut) << item;
    EXPECT_EQ(Flag(game, 3), 1) << item;
  }
}

TEST(PopupMenu, WithSavesOffTheSaveItemsDoNothing) {
  TempFolder game;
  WriteGame(game, {"KeyWait()"});
  const GameRunResult run =
      RunGame(game.path(), {.automation = "wait-input\n" + Choose(48001) + Choose(48002) + "box OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_FALSE(run.HasBoxStartingWith("確認 | セーブします")) << run.errorOutput;
  EXPECT_FALSE(game.Exists("savedata.001"));
  EXPECT_FALSE(game.Exists("savedata.002"));
}

// A save from the menu at a page, then, in a later run that has moved on, a load of it from the menu: the
// game goes on from the saved page with the saved state.
TEST(PopupMenu, SavingAndLoadingFromTheMenu) {
  struct Case {
    const char* what;
    std::string ini;
    std::string folder;  // where the slot files and "System.dat" are
  };
  const Case cases[] = {
      {"in the game folder", "", ""},
      {"in the save folder", "SaveDataDirectory = saves\r\n", "saves/"},
  };
  for (const Case& c : cases) {
    TempFolder game;
    if (!c.ini.empty()) game.MakeFolder("saves");
    WriteGame(game,
              {"SaveEnableMode(1)", "LoadEnableMode(1)", "GlobalFlag[9] = GlobalFlag[9] + 1", "Flag[1] = GlobalFlag[9]",
               "KeyWait()", "GlobalFlag[1] = Flag[1]", "KeyWait()"},
              c.ini);
    GameRunResult run = RunGame(game.path(), {.automation = "wait-input\nbox OK\n" + Choose(48003) +
                                                            "wait-input\nclick 10 10\nwait-input\nbox OK\nclose\n"});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_TRUE(run.HasBox("確認 | セーブします。よろしいですか？ | OK")) << run.errorOutput;
    ASSERT_TRUE(game.Exists(c.folder + "savedata.003")) << c.what;
    auto flag = [&](int index) { return GlobalFlagIn(game.Read(c.folder + "System.dat"), index); };
    EXPECT_EQ(flag(1), 1);

    // The second run's own state is 2; the load brings back 1 at the first page.
    run = RunGame(game.path(), {.automation = "wait-input\nbox OK\n" + Choose(49003) +
                                              "wait-input\nclick 10 10\nwait-input\nbox OK\nclose\n"});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_TRUE(run.HasBox("確認 | ロードします。よろしいですか？ | OK")) << run.errorOutput;
    EXPECT_EQ(flag(9), 2) << c.what;
    EXPECT_EQ(flag(1), 1) << c.what << ": the page after the loaded one ran with the saved state";
  }
}

// A slot whose file went bad after it was labelled is refused before the page the player is on ends.
TEST(PopupMenu, ALoadOfABadSlotLeavesThePlayerWhereTheyWere) {
  TempFolder game;
  WriteGame(game, {"LoadEnableMode(1)", "KeyWait()", "GlobalFlag[1] = 1", "KeyWait()"});
  game.Write("savedata.002", "not a save");
  const GameRunResult run = RunGame(game.path(), {.automation = "wait-input\nbox OK\n" + Choose(49002) +
                                                                "wait-input\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_TRUE(run.HasBoxStartingWith("Load Error")) << run.errorOutput;
  EXPECT_EQ(Flag(game, 1), 0) << "the first page still waited";
}

// A page saved from the menu while its key wait offers a message-window button, then loaded from the menu
// in a new run at another page: the loaded page shows the button's half-transparent image once, as the
// saved page did, not once from the save and once more from the resumed key wait.
TEST(PopupMenu, ALoadedPageShowsItsButtonsOnce) {
  TempFolder game;
  WriteGame(game, {"SaveEnableMode(1)", "LoadEnableMode(1)", "GraphicLoad(1, \"bg.bmp\")",
                   "GraphicLoad(11, \"tab.bmp\", 300, 400)", "GraphicLoadHide(12, \"buttons.mvg\")",
                   "AreaSetSkip(11, 4, 2, 59, 19, 12, 0, 0, 0, 1, -1)", "KeyWait()", "KeyWait()"});
  game.Write("bg.bmp", MakeBmp(640, 480, [](int x, int y) { return static_cast<uint32_t>(x / 3 << 8 | y / 2); }));
  game.Write("tab.bmp", MakeBmp(64, 22, [](int, int) { return 0x304060u; }));
  // Character 0 (normal) and 1 (under the mouse) of the buttons, each 56 × 18, both half transparent.
  PngPicture buttons{.width = 56, .height = 36, .colourType = 6};
  for (int i = 0; i < 56 * 36; ++i) buttons.samples.insert(buttons.samples.end(), {240, 220, 40, 128});
  game.Write("buttons.mvg", MakeMvg({.colour = MakePng(buttons),
                                     .frameTable = FrameTableBytes({{0, 0, 56, 18, 100, 0, 0, 0},
                                                                    {0, 0, 0, 0, 0, 0, 0, 0},
                                                                    {0, 18, 56, 18, 100, 0, 0, 0}})}));

  GameRunResult run = RunGame(game.path(), {.automation = "wait-input\nclick 10 10\nwait-input\nsnapshot " +
                                                          game.File("saved.png") + "\nbox OK\n" + Choose(48003) +
                                                          "wait-input\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  ASSERT_TRUE(game.Exists("savedata.003"));

  // On the held clock, the steps take the load's transition to its end and the loaded page to its wait.
  std::string steps;
  for (int step = 0; step < 24; ++step) steps += "clock step 50\n";
  run = RunGame(game.path(), {.automation = "wait-input\nclock hold\nbox OK\n" + Choose(49003) + steps +
                                            "snapshot " + game.File("loaded.png") + "\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_FALSE(run.HasBoxStartingWith("Load Error")) << run.errorOutput;
  testsupport::ExpectPicture(testsupport::ReadSnapshot(game, "loaded.png", 640, 480),
                             testsupport::ReadSnapshot(game, "saved.png", 640, 480), 640, "the loaded page");
}

// The mode items.
constexpr unsigned SkipItem = 40016, ReadSkipItem = 40024, AutoItem = 40044;

// The item chosen at a wait for the player, on the held clock; then on until the game waits again, for the
// player or for the clock ("wait-input" might still see the wait that the item has just woken).
std::string ChooseAtWait(unsigned id) { return Choose(id) + "clock step 0\n"; }

// Two options in rectangles of their own (the first at y 100..130); after the choice the three modes are
// noted: GlobalFlag[3] auto, [4] read-skip, [5] skip. The frame lets the skip items be chosen.
const std::vector<std::string> ChoiceThenModes = {
    "ScriptSkipMode(1)",
    "Select() {",
    "  Case(\"first\", 0, 0, 100, 100, 300, 130) { GlobalFlag[1] = 1 }",
    "  Case(\"second\", 0, 0, 100, 140, 300, 170) { GlobalFlag[1] = 2 }",
    "}",
    "GlobalFlag[2] = GlobalFlag[2] + 1",
    "GlobalFlag[3] = AutoModeCheck()",
    "GlobalFlag[4] = AlreadySkipModeCheck()",
    "GlobalFlag[5] = SkipModeCheck()",
};

TEST(PopupMenu, AModeItemChosenAtAChoiceLeavesTheChoiceWaitingForAnOption) {
  struct Case {
    const char* what;
    std::vector<unsigned> items;
    int32_t autoMode, readSkip;
  };
  // Skip mode runs up to a choice, which ends it.
  const Case cases[] = {
      {"auto mode", {AutoItem}, 1, 0},
      {"skip mode", {SkipItem}, 0, 0},
      {"read-skip mode", {ReadSkipItem}, 0, 1},
      {"auto mode on and off again", {AutoItem, AutoItem}, 0, 0},
  };
  for (const Case& c : cases) {
    TempFolder game;
    WriteGame(game, ChoiceThenModes);
    std::string automation = "clock hold\nwait-input\n";
    for (unsigned item : c.items) automation += ChooseAtWait(item);
    automation += "click 200 110\n";
    const GameRunResult run = RunGame(game.path(), {.automation = automation});
    ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.errorOutput;
    EXPECT_EQ(Flag(game, 1), 1) << c.what << ": the option clicked after the menu ran its block";
    EXPECT_EQ(Flag(game, 2), 1) << c.what;
    EXPECT_EQ(Flag(game, 3), c.autoMode) << c.what;
    EXPECT_EQ(Flag(game, 4), c.readSkip) << c.what;
    EXPECT_EQ(Flag(game, 5), 0) << c.what;
  }
}

// At a key wait the auto item ends the wait; chosen again, ticked, at the next one it ends auto mode. The
// clock is held, so no page turns by itself.
TEST(PopupMenu, TheTickedAutoItemEndsAutoModeAtAKeyWait) {
  TempFolder game;
  WriteGame(game, {
                      "KeyWait()",
                      "GlobalFlag[1] = AutoModeCheck()",
                      "KeyWait()",
                      "GlobalFlag[2] = AutoModeCheck() + 10",
                      "KeyWait()",
                  });
  const GameRunResult run =
      RunGame(game.path(), {.automation = "clock hold\nwait-input\n" + ChooseAtWait(AutoItem) + ChooseAtWait(AutoItem) +
                                          "box OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(Flag(game, 1), 1) << "the first choice started auto mode";
  EXPECT_EQ(Flag(game, 2), 10) << "the ticked item ended it";
}

}  // namespace
