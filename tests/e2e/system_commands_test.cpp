// The system, window and program-control commands run by the real program: each getter against its setter
// (argument counts and ranges included), the settings "System.dat" keeps, the questions a script asks, the
// window title a save takes, the pointer, ending the game from a script, and hostile arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/game_run.h"
#include "support/image_maker.h"

namespace {

using testsupport::GameRunResult;
using testsupport::GlobalFlagIn;
using testsupport::ReadU32;
using testsupport::RunGame;
using testsupport::TempFolder;

// The identifier of this engine as scripts name it (README).
constexpr const char* EngineIdentifierArguments = "1299149430, 22098, 20017, 156, 46, 71, 181, 97, 13, 131, 244";

// Lines are joined with CRLF and converted to Shift-JIS, so the scripts here are written in UTF-8.
// A one-value system.mvg is written beside them.
void WriteGame(const TempFolder& game, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  game.Write("start.mvs", platform::FromUtf8(platform::CodePage::ShiftJis, text));
  game.Write("system.mvg", MakeMvg({.colour = MakeBmp({.values = {0}})}));
}

// Reads a flag from the System.dat the last run left.
int32_t Flag(const TempFolder& game, int index) { return GlobalFlagIn(game.Read("System.dat"), index); }

// Builds a box line in the form RunGame reports it.
std::string Utf8Box(const std::string& caption, const std::string& text, const std::string& answer) {
  return caption + " | " + text + " | " + answer;
}

TEST(SystemCommands, EachGetterGivesWhatItsSetterStored) {
  // All cases share one script and one run, so each getter also sees every earlier case's setting.
  struct Case {
    std::string setting;  // statements run first
    std::string getter;   // an expression whose value is stored
    int32_t expected;
  };
  const std::string identifier = EngineIdentifierArguments;
  // Several cases rely on the one before. TextSpeedSet(7, 8) and TextSpeedSet() expect 45 only
  // because the first case stored 45 and these calls change nothing. TransitionMode keeps its
  // value in -2..1: -5 gives -2, and 7 gives 1.
  const Case cases[] = {
      {"TextSpeedSet(45)", "TextSpeedGet()", 45},
      {"TextSpeedSet(7, 8)", "TextSpeedGet()", 45},  // exactly one argument, or nothing changes
      {"TextSpeedSet()", "TextSpeedGet()", 45},
      {"TextSpeedSet(0)", "TextSpeedGet()", 0},
      {"AutoSpeedSet(2500)", "AutoSpeedGet()", 2500},
      {"AutoSpeedSet()", "AutoSpeedGet()", 2500},
      {"TransitionMode(-5)", "TransitionModeGet()", -2},
      {"TransitionMode(-1)", "TransitionModeGet()", -1},
      {"TransitionModeSet(0)", "TransitionModeGet()", 0},
      {"TransitionMode(7)", "TransitionModeGet()", 1},
      {"TransitionMode(-2, 0)", "TransitionModeGet()", 1},
      {"TransitionMode()", "TransitionModeGet()", 1},
      {"TransitionSkip(5)", "TransitionSkipGet()", 1},
      {"TransitionSkipSet(0)", "TransitionSkipGet()", 0},
      {"TransitionSkip(1, 1)", "TransitionSkipGet()", 0},
      {"CursorAutoHide(1500)", "CursorAutoHide()", 1500},
      {"CursorAutoHide(0)", "CursorAutoHide()", 0},
      {"", "CursorAutoHide(250)", 250},
      {"FullScreenMode(1)", "FullScreenModeGet()", 1},
      {"FullScreenModeSet(1)", "FullScreenModeGet()", 1},
      {"FullScreenMode()", "FullScreenModeGet()", 1},
      {"FullScreenModeSet(0)", "FullScreenModeGet()", 0},
      {"", "ExclusiveCheck(" + identifier + ")", 1},
      // Only the low 16 bits of the two middle values and the low 8 bits of the last eight count.
      {"", "ExclusiveCheck(1299149430, 87634, 20017, 412, 46, 71, 181, 97, 13, 131, 244)", 1},
      {"", "ExclusiveCheck(1299149430, 22098, 20017, 156, 46, 71, 181, 97, 13, 131, 245)", 0},
      {"", "ExclusiveCheck(1299149431, 22098, 20017, 156, 46, 71, 181, 97, 13, 131, 244)", 0},
      {"", "ExclusiveCheck(1299149430, 22098, 20017, 156, 46, 71, 181, 97, 13, 131)", 0},
      {"", "ExclusiveCheck(" + identifier + ", 0)", 0},
      {"", "ExclusiveCheck()", 0},
      {"", "DebugModeCheck()", 0},
      {"", "SystemDataWrite()", 1},
      {"", "AlreadyDataWrite()", 1},
      {"", "MouseXPointGet()", -1},  // no mouse input has reached the window
  };
  std::vector<std::string> lines;
  // Case i stores its getter's value in GlobalFlag[100 + i]; for example, case 3 (TextSpeedSet(0))
  // lands in GlobalFlag[103]. A case with no setting adds only the getter line.
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (!cases[i].setting.empty()) lines.push_back(cases[i].setting);
    lines.push_back("GlobalFlag[" + std::to_string(100 + i) + "] = " + cases[i].getter);
  }
  TempFolder game;
  WriteGame(game, lines);
  // One run covers every case; the values are read back from the System.dat written at its end.
  const GameRunResult run = RunGame(game.path());
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  // A failing case is named by its setting and getter.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Flag(game, static_cast<int>(100 + i)), cases[i].expected)
        << cases[i].setting << " then " << cases[i].getter;
}

TEST(SystemCommands, TextSpeedTransitionModeAndScreenModeLastToTheNextRun) {
  TempFolder game;
  // The first run only stores the settings. The second run, in the same folder, starts from the
  // System.dat the first one left.
  WriteGame(game, {"TextSpeedSet(5)", "TransitionMode(-1)", "FullScreenMode(1)"});
  GameRunResult run = RunGame(game.path());
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  WriteGame(game, {"GlobalFlag[1] = TextSpeedGet()", "GlobalFlag[2] = TransitionModeGet()",
                   "GlobalFlag[3] = FullScreenModeGet()", "FullScreenMode(0)"});
  run = RunGame(game.path());
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(Flag(game, 1), 5);
  EXPECT_EQ(Flag(game, 2), -1);
  EXPECT_EQ(Flag(game, 3), 1) << "left in full screen, the game starts in full screen";
}

TEST(SystemCommands, ConfirmationAsksWithItsKindOfBox) {
  struct Case {
    std::string call;
    std::string answer;  // prepared for the box; empty when no box may show
    std::string box;     // the box line, UTF-8; empty for none
    int32_t result;
  };
  // As the cases show, kinds 0 and 1 ask with OK and Cancel and kind 2 with Yes and No. OK and Yes
  // give 1; Cancel and No give 0. Kinds 3 and -1, and a call with no arguments, show no box and
  // give 0.
  const Case cases[] = {
      {"Confirmation(\"進みますか？\")", "OK", Utf8Box("確認", "進みますか？", "OK"), 1},
      {"Confirmation(\"進みますか？\")", "Cancel", Utf8Box("確認", "進みますか？", "Cancel"), 0},
      {"Confirmation(\"題\", \"本文\")", "OK", Utf8Box("題", "本文", "OK"), 1},
      {"Confirmation(\"題\", \"本文\", 0)", "Cancel", Utf8Box("題", "本文", "Cancel"), 0},
      {"Confirmation(\"題\", \"本文\", 1)", "OK", Utf8Box("題", "本文", "OK"), 1},
      {"Confirmation(\"題\", \"本文\", 2)", "Yes", Utf8Box("題", "本文", "Yes"), 1},
      {"Confirmation(\"題\", \"本文\", 2)", "No", Utf8Box("題", "本文", "No"), 0},
      {"Confirmation(\"確認\", \"本文\", 3)", "", "", 0},
      {"Confirmation(\"題\", \"本文\", -1)", "", "", 0},
      {"Confirmation()", "", "", 0},
  };
  for (const Case& c : cases) {
    TempFolder game;
    // Flag 1 is first set to 7, so a call that stored nothing would leave 7 and fail even where 0
    // is expected.
    WriteGame(game, {"GlobalFlag[1] = 7", "GlobalFlag[1] = " + c.call});
    // An answer is queued only when a box is expected. With no answer queued, any box would still
    // appear in Boxes() and fail the emptiness check.
    const GameRunResult run = RunGame(game.path(), {.automation = c.answer.empty() ? "" : "box " + c.answer + "\n"});
    ASSERT_EQ(run.exitCode, 0) << c.call << "\n" << run.errorOutput;
    EXPECT_EQ(Flag(game, 1), c.result) << c.call;
    if (c.box.empty()) {
      EXPECT_TRUE(run.Boxes().empty()) << c.call << ": " << run.errorOutput;
    } else {
      // Exactly one box, with this caption, text and answer.
      EXPECT_EQ(run.Boxes(), std::vector<std::string>{c.box}) << c.call;
    }
  }
}

TEST(SystemCommands, ScriptExitWithAValueEndsEveryFrameWithBothFilesWritten) {
  TempFolder game;
  // inner.mvs is called between the lines that set flags 1 and 3, so the four flags record how far
  // each frame got.
  WriteGame(game, {"GlobalFlag[1] = 1", "ScriptCall(\"inner.mvs\")", "GlobalFlag[3] = 1"});
  game.Write("inner.mvs", "GlobalFlag[2] = 1\r\nScriptExit(1)\r\nGlobalFlag[4] = 1\r\n");
  const GameRunResult run = RunGame(game.path());
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_TRUE(run.Boxes().empty()) << "no question: " << run.errorOutput;
  EXPECT_EQ(Flag(game, 1), 1);
  EXPECT_EQ(Flag(game, 2), 1);
  EXPECT_EQ(Flag(game, 4), 0) << "the calling frame ended";
  EXPECT_EQ(Flag(game, 3), 0) << "the frame below ended too";
  // Already.dat exists, so the game wrote its files at the end even though the script ended from
  // inside a call.
  EXPECT_TRUE(game.Exists("Already.dat"));
}

TEST(SystemCommands, ScriptExitWithoutAValueAsksAndCancelGoesOn) {
  const std::string question = Utf8Box("確認", "終了します。よろしいですか？", "Cancel");
  TempFolder game;
  // Three exits: ScriptExit() and ScriptExit(0) both ask. Cancel lets the script go on, and the
  // third question is answered OK.
  WriteGame(game, {"ScriptExit()", "GlobalFlag[1] = 1", "ScriptExit(0)", "GlobalFlag[2] = 1", "ScriptExit()",
                   "GlobalFlag[3] = 1"});
  // Queued answers are used in order, one per box.
  const GameRunResult run = RunGame(game.path(), {.automation = "box Cancel\nbox Cancel\nbox OK\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(run.Boxes(), (std::vector<std::string>{question, question,
                                                   Utf8Box("確認", "終了します。よろしいですか？", "OK")}));
  EXPECT_EQ(Flag(game, 1), 1);
  EXPECT_EQ(Flag(game, 2), 1);
  EXPECT_EQ(Flag(game, 3), 0) << "OK ended the game at the third question";
}

TEST(SystemCommands, WindowNameSetGivesTheTitleASaveKeeps) {
  TempFolder game;
  // The expected title bytes are in Shift-JIS, as the save stores them.
  const std::string title = platform::FromUtf8(platform::CodePage::ShiftJis, "体験版 第二章");
  WriteGame(game, {"WindowNameSet(\"体験版 第二章\")", "SaveDataSave(1)", "WindowNameSet()", "SaveDataSave(2)"});
  const GameRunResult run = RunGame(game.path());
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  // Slot 2 was saved after a WindowNameSet() with no text, so it must still hold the title set
  // before it.
  for (const char* slot : {"savedata.001", "savedata.002"}) {
    const std::vector<uint8_t> file = game.Read(slot);
    ASSERT_GT(file.size(), 72u) << slot;
    // The save header gives the title's offset at byte 64 and its length at byte 68.
    const uint32_t offset = ReadU32(file, 64);
    const uint32_t length = ReadU32(file, 68);
    // Checked first, so the read below stays inside the file.
    ASSERT_TRUE(length >= title.size() && offset <= file.size() - length) << slot;
    // Only title.size() bytes are compared, so a stored length longer than the title still passes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + offset), title.size()), title)
        << slot << ": a call without a text leaves the title";
  }
}

TEST(SystemCommands, ThePointerIsWhereThePlayerOrTheScriptPutIt) {
  TempFolder game;
  WriteGame(game, {
                      "KeyWait()",
                      "GlobalFlag[1] = MouseXPointGet()",
                      "GlobalFlag[2] = MouseYPointGet()",
                      "MousePointSet(200, 150)",
                      "GlobalFlag[3] = MouseXPointGet()",
                      "GlobalFlag[4] = MouseYPointGet()",
                      "FullScreenMode(1)",
                      "MousePointSet(12, 34)",
                      "GlobalFlag[5] = MouseXPointGet()",
                      "GlobalFlag[6] = MouseYPointGet()",
                      "MousePointSet(7)",
                      "GlobalFlag[7] = MouseXPointGet()",
                      "FullScreenMode(0)",
                  });
  // The move puts the pointer at (31, 47) before the click ends KeyWait, so the first two reads
  // see those coordinates.
  const GameRunResult run = RunGame(game.path(), {.automation = "wait-input\nmove 31 47\nclick 31 47\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(Flag(game, 1), 31);
  EXPECT_EQ(Flag(game, 2), 47);
  EXPECT_EQ(Flag(game, 3), 200);
  EXPECT_EQ(Flag(game, 4), 150);
  EXPECT_EQ(Flag(game, 5), 12) << "picture coordinates in full screen too";
  EXPECT_EQ(Flag(game, 6), 34);
  EXPECT_EQ(Flag(game, 7), 12) << "one argument moves nothing";
}

TEST(SystemCommands, HostileArgumentsEndNormally) {
  // A name much longer than any ordinary file name.
  const std::string longName(400, 'a');
  const std::vector<std::string> calls = {
      "SaveEnableMode(2)",
      "SaveEnableMode(1, 1)",
      "LoadEnableMode(-1)",
      "SubMenuEnableMode(2147483647)",
      "TextSpeedSet(-2147483648)",
      "AutoSpeedSet(2147483647)",
      "TransitionMode(-2147483648)",
      "TransitionModeSet(2147483647)",
      "TransitionSkip()",
      "CursorAutoHide(-1)",
      "CursorLoad(0, \"" + longName + "\")",
      "CursorLoad(1, \"" + longName + "\")",
      "CursorLoad(2, \"x.cur\")",
      "CursorLoad(0, \"x.cur\", 3)",
      "CursorLoad()",
      "CursorLoad(\"text\")",
      "CursorShow(1, 2, 3)",
      "CursorHide()",
      "CursorShow()",
      "MousePointSet(2147483647, -2147483648)",
      "MousePointSet()",
      "WindowIconChange(-1)",
      "WindowIconChange()",
      "WindowIconChange(\"icon\")",
      "WindowNameSet(\"" + std::string(5000, 'T') + "\")",
      "WindowNameSet(12)",
      "FullScreenMode(-2147483648)",
      "FullScreenMode(0)",
      "SavePopMenu(100000, -100000)",
      "LoadPopMenu(1)",
      "FontPopMenu(\"a\", \"b\")",
      "Confirmation(1, 2, 3)",
      "ExclusiveCheck(\"a\", \"b\", \"c\", 1, 2, 3, 4, 5, 6, 7, 8)",
      "ScriptExit(\"text\")",
      "TextSpeedGet(1, 2, 3)",
      "DebugModeCheck(9)",
  };
  std::vector<std::string> lines;
  // Each call is followed by a line storing its 1-based position in flag 1. If the run stopped
  // after the tenth call, flag 1 would be 10; when every call returns, it equals calls.size().
  for (size_t i = 0; i < calls.size(); ++i) {
    lines.push_back(calls[i]);
    lines.push_back("GlobalFlag[1] = " + std::to_string(i + 1));
  }
  TempFolder game;
  WriteGame(game, lines);
  // "ScriptExit" with a text argument asks to quit like ScriptExit(0); Cancel goes on.
  const GameRunResult run = RunGame(game.path(), {.automation = "box Cancel\n"});
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(Flag(game, 1), static_cast<int32_t>(calls.size())) << "every call returned: " << run.errorOutput;
}

}  // namespace
