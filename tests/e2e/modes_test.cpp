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
  run = RunGame(game.path(), {.automation = "wait-input\nbox OK\nclose\n"});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(Flag(game, 1), 2) << "the run stopped at the third page";
  EXPECT_EQ(Flag(game, 0), 1) << "and never got past it";
}

// The same input, five times 400 ms apart.
std::string Repeated(const std::string& command) {
  std::string automation;
  for (int i = 0; i < 5; ++i) automation += "wait 400\n" + command + "\n";
  return automation;
}

TEST(Modes, NewInputEndsSkipModeAsItsCancelFlagSays) {
  struct Case {
    const char* what;
    int cancelByClick;
    std::string inputs;
    bool ended;
  };
  const Case cases[] = {
      {"a click ends it", 1, Repeated("click 10 10"), true},
      {"so does the decide key", 1, Repeated("key Return"), true},
      {"without its flag clicks do not", 0, Repeated("click 10 10") + "box OK\nclose\n", false},
      {"nor does the decide key", 0, Repeated("key Return") + "box OK\nclose\n", false},
      {"but a right click does", 0, Repeated("click 10 10 right"), true},
      {"and so does the erase key", 0, Repeated("key Space"), true},
  };
  // The script spins until skip mode ends (a timed wait would take the click for itself). Once skip mode
  // is on it shows a box (a missing picture), on which "wait-input" ends, so the input comes after that,
  // however slowly the program runs; it comes more than once, as a player's would.
  for (const Case& c : cases) {
    TempFolder game;
    WriteGame(game, {
                        "SkipModeCancelLKey(" + std::to_string(c.cancelByClick) + ")",
                        "SkipModeSet()",
                        "GraphicLoadHide(-100, \"sync.bmp\")",
                        "skipping:",
                        "if(SkipModeCheck()) { ScriptJump(skipping) }",
                        "GlobalFlag[1] = 1",
                    });
    const GameRunResult run = RunGame(game.path(), {.automation = "wait-input\n" + c.inputs});
    ASSERT_FALSE(run.timedOut) << c.what;
    EXPECT_EQ(Flag(game, 1), c.ended ? 1 : 0) << c.what;
  }
}

// On the held clock, after a key wait: each page stays up for the auto-mode wait of 1000 ms from when it
// began (one millisecond short leaves it up).
TEST(Modes, AutoModeTurnsThePagesByItself) {
  TempFolder game;
  WriteGame(game, {
                      "KeyWait()",
                      "AutoModeSet()",
                      "TimerStart(0)",
                      "KeyWait()",
                      "KeyWait()",
                      "GlobalFlag[1] = TimerGet(0)",
                      "GlobalFlag[2] = AutoModeCheck()",
                  });
  const GameRunResult run = RunGame(
      game.path(), {.automation = "wait-input\nclock hold\nclick 10 10\nclock step 0\nclock step 999\nclock step 1\n"
                                    "clock step 999\nclock step 1\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(Flag(game, 1), 2000) << "each page stays up for the auto-mode wait";
  EXPECT_EQ(Flag(game, 2), 1);
}

}  // namespace
