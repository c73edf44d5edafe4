// The skip, read-skip and auto modes played through the real program: read-skip passes what an earlier run
// read and stops at the first page it did not, clicks and keys end skip mode as its cancel flag says, and
// auto mode turns the pages by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_run.h"
#include "support/image_maker.h"

namespace {

using testsupport::GameRunResult;
using testsupport::GlobalFlagIn;
using testsupport::RunGame;
using testsupport::TempFolder;

void WriteGame(const TempFolder& folder, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  folder.Write("start.mvs", text);
  folder.Write("system.mvg", MakeMvg({.colour = MakeBmp({.values = {0}})}));
}

int32_t Flag(const TempFolder& folder, int index) { return GlobalFlagIn(folder.Read("System.dat"), index); }

TEST(Modes, ReadSkipStopsAtTheFirstPageNoEarlierRunRead) {
  TempFolder game;
  // The third page only comes from the second run on.
  WriteGame(game, {
                      "AlreadySkipModeSet()",
                      "KeyWait()",
                      "GlobalFlag[1] = 1",
                      "KeyWait()",
                      "GlobalFlag[1] = 2",
                      "if(GlobalFlag[0] > 0) {",
                      "  KeyWait()",
                      "  GlobalFlag[1] = 3",
                      "}",
                      "GlobalFlag[0] = GlobalFlag[0] + 1",
                  });
  // First run: nothing was read yet, so both pages wait for a click (which also ends read-skip mode).
  GameRunResult run = RunGame(game.path(), {.automation = "wait-input\nclick 10 10\nwait-input\nclick 10 10\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  ASSERT_EQ(Flag(game, 0), 1);
  ASSERT_TRUE(game.Exists("Already.dat"));

  // Second run: the two pages read before pass by themselves; the new one waits, and the player quits there.
  run = RunGame(game.path(), {.automation = "wait-input\nwait 300\nbox OK\nclose\n"});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(Flag(game, 1), 2) << "the run stopped at the third page";
  EXPECT_EQ(Flag(game, 0), 1) << "and never got past it";
}

TEST(Modes, NewInputEndsSkipModeAsItsCancelFlagSays) {
  struct Case {
    const char* what;
    int cancelByClick;
    std::string automation;
    int32_t atLeastMs;  // how long the script skipped
    int32_t belowMs;
  };
  const Case cases[] = {
      {"a click ends it", 1, "wait 500\nclick 10 10\n", 300, 1500},
      {"so does the decide key", 1, "wait 500\nkey Return\n", 300, 1500},
      {"without its flag a click does not, but a right click does", 0,
       "wait 500\nclick 10 10\nwait 1500\nclick 10 10 right\n", 1800, 6000},
      {"without its flag the erase key ends it", 0, "wait 500\nkey Space\n", 300, 1500},
  };
  // A first click starts the clock; the script then spins until skip mode ends (a timed wait would take
  // the click for itself).
  for (const Case& c : cases) {
    TempFolder game;
    WriteGame(game, {
                        "KeyWait()",
                        "SkipModeCancelLKey(" + std::to_string(c.cancelByClick) + ")",
                        "TimerStart(0)",
                        "SkipModeSet()",
                        "skipping:",
                        "if(SkipModeCheck()) { ScriptJump(skipping) }",
                        "GlobalFlag[1] = TimerGet(0)",
                    });
    const GameRunResult run = RunGame(game.path(), {.automation = "wait-input\nclick 10 10\n" + c.automation});
    ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.errorOutput;
    EXPECT_GE(Flag(game, 1), c.atLeastMs) << c.what;
    EXPECT_LT(Flag(game, 1), c.belowMs) << c.what;
  }
}

TEST(Modes, AutoModeTurnsThePagesByItself) {
  TempFolder game;
  WriteGame(game, {
                      "AutoModeSet()",
                      "TimerStart(0)",
                      "KeyWait()",
                      "KeyWait()",
                      "GlobalFlag[1] = TimerGet(0)",
                      "GlobalFlag[2] = AutoModeCheck()",
                  });
  const GameRunResult run = RunGame(game.path());
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_GE(Flag(game, 1), 2000) << "each page stays up for the auto-mode wait";
  EXPECT_LT(Flag(game, 1), 6000);
  EXPECT_EQ(Flag(game, 2), 1);
}

}  // namespace
