// The automation script's parser: every command's good forms and the lines it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation_script.h"
#include "platform/message_box.h"
#include "platform/session.h"

namespace platform {
namespace {

// One line's expected parse: the single command's fields as ParseAutomationScript should fill
// them. Fields the command does not use are given as 0, Left and "", because the test compares
// every field, so a stray value in an unused field also fails.
struct GoodLine {
  const char* line;
  AutomationOp op;
  int64_t number;
  int x;
  int y;
  AutomationButton button;
  const char* text;
};

// Parameterised fixture: each GoodLine in the table below runs the single test that follows once.
class AutomationGoodLineTest : public ::testing::TestWithParam<GoodLine> {};

// Feeds the line as a whole one-line script and compares every field of the one command it yields.
TEST_P(AutomationGoodLineTest, ParsesIntoItsCommand) {
  const GoodLine& expected = GetParam();
  std::vector<AutomationCommand> commands;
  AutomationParseError error;
  // ASSERT stops the test on a refusal so commands[0] is never read from an empty vector; the
  // parser's reason is printed to show why it refused.
  ASSERT_TRUE(ParseAutomationScript(expected.line, commands, error)) << expected.line << ": " << error.reason;
  ASSERT_EQ(commands.size(), 1u);
  const AutomationCommand& command = commands[0];
  EXPECT_EQ(command.op, expected.op) << expected.line;
  EXPECT_EQ(command.number, expected.number) << expected.line;
  EXPECT_EQ(command.x, expected.x) << expected.line;
  EXPECT_EQ(command.y, expected.y) << expected.line;
  EXPECT_EQ(command.button, expected.button) << expected.line;
  EXPECT_EQ(command.text, expected.text) << expected.line;
  EXPECT_EQ(command.line, 1);
}

// Short name to keep the rows narrow. Left is also what the parser leaves when no button word is
// given, both for clicks without one ("click 320 240") and for commands that take no button.
constexpr auto L = AutomationButton::Left;

// The rows show these rules. A bare "wait-input" gets DefaultWaitInputMs. Button and key names
// ignore case ("Right", "escape"). "key a" gives the upper-case character code, "key 7" the
// digit's character, and "key 17" or "key 0x20" the number itself. "type" keeps everything after
// the first space, including doubled and trailing spaces and non-ASCII bytes. "file" may have
// empty text. "seed" takes the whole unsigned 32-bit range. The last row shows that leading spaces
// and a trailing carriage return are dropped.
INSTANTIATE_TEST_SUITE_P(
    Commands, AutomationGoodLineTest,
    ::testing::Values(
        GoodLine{"wait 250", AutomationOp::Wait, 250, 0, 0, L, ""},
        GoodLine{"wait 0", AutomationOp::Wait, 0, 0, 0, L, ""},
        GoodLine{"wait-frames 3", AutomationOp::WaitFrames, 3, 0, 0, L, ""},
        GoodLine{"wait-input", AutomationOp::WaitInput, DefaultWaitInputMs, 0, 0, L, ""},
        GoodLine{"wait-input 500", AutomationOp::WaitInput, 500, 0, 0, L, ""},
        GoodLine{"move 10 20", AutomationOp::Move, 0, 10, 20, L, ""},
        GoodLine{"click 320 240", AutomationOp::Click, 0, 320, 240, L, ""},
        GoodLine{"click 1 2 right", AutomationOp::Click, 0, 1, 2, AutomationButton::Right, ""},
        GoodLine{"click -5 -6 middle", AutomationOp::Click, 0, -5, -6, AutomationButton::Middle, ""},
        GoodLine{"press 7 8 left", AutomationOp::Press, 0, 7, 8, L, ""},
        GoodLine{"release 7 8 Right", AutomationOp::Release, 0, 7, 8, AutomationButton::Right, ""},
        GoodLine{"key Return", AutomationOp::Key, 0x0D, 0, 0, L, ""},
        GoodLine{"key escape", AutomationOp::Key, 0x1B, 0, 0, L, ""},
        GoodLine{"key F12", AutomationOp::Key, 0x7B, 0, 0, L, ""},
        GoodLine{"key a", AutomationOp::Key, 'A', 0, 0, L, ""},
        GoodLine{"key 7", AutomationOp::Key, '7', 0, 0, L, ""},
        GoodLine{"key 0x20", AutomationOp::Key, 0x20, 0, 0, L, ""},
        GoodLine{"key 17", AutomationOp::Key, 17, 0, 0, L, ""},
        GoodLine{"key-down Control", AutomationOp::KeyDown, 0x11, 0, 0, L, ""},
        GoodLine{"key-up PageDown", AutomationOp::KeyUp, 0x22, 0, 0, L, ""},
        GoodLine{"wheel -3", AutomationOp::Wheel, -3, 0, 0, L, ""},
        GoodLine{"wheel 2", AutomationOp::Wheel, 2, 0, 0, L, ""},
        GoodLine{"type hello  world ", AutomationOp::Type, 0, 0, 0, L, "hello  world "},
        GoodLine{"type 主人公", AutomationOp::Type, 0, 0, 0, L, "主人公"},
        GoodLine{"box Yes", AutomationOp::Box, IdYes, 0, 0, L, ""},
        GoodLine{"box ignore", AutomationOp::Box, IdIgnore, 0, 0, L, ""},
        GoodLine{"box OK", AutomationOp::Box, IdOk, 0, 0, L, ""},
        GoodLine{"menu 40005", AutomationOp::Menu, 40005, 0, 0, L, ""},
        GoodLine{"menu 0", AutomationOp::Menu, 0, 0, 0, L, ""},
        GoodLine{"dialog 1015", AutomationOp::Dialog, 1015, 0, 0, L, ""},
        GoodLine{"dialog 0x2", AutomationOp::Dialog, 2, 0, 0, L, ""},
        GoodLine{"file save 01.dat", AutomationOp::File, 0, 0, 0, L, "save 01.dat"},
        GoodLine{"file", AutomationOp::File, 0, 0, 0, L, ""},
        GoodLine{"snapshot out/shot.png", AutomationOp::Snapshot, 0, 0, 0, L, "out/shot.png"},
        GoodLine{"close", AutomationOp::Close, 0, 0, 0, L, ""},
        GoodLine{"session lock", AutomationOp::Session, WtsSessionLock, 0, 0, L, ""},
        GoodLine{"session unlock", AutomationOp::Session, WtsSessionUnlock, 0, 0, L, ""},
        GoodLine{"session console-connect", AutomationOp::Session, WtsConsoleConnect, 0, 0, L, ""},
        GoodLine{"session console-disconnect", AutomationOp::Session, WtsConsoleDisconnect, 0, 0, L, ""},
        GoodLine{"clock hold", AutomationOp::ClockHold, 0, 0, 0, L, ""},
        GoodLine{"clock step 250", AutomationOp::ClockStep, 250, 0, 0, L, ""},
        GoodLine{"clock step 0", AutomationOp::ClockStep, 0, 0, 0, L, ""},
        GoodLine{"clock run", AutomationOp::ClockRun, 0, 0, 0, L, ""},
        GoodLine{"seed 42", AutomationOp::Seed, 42, 0, 0, L, ""},
        GoodLine{"seed 0", AutomationOp::Seed, 0, 0, 0, L, ""},
        GoodLine{"seed 4294967295", AutomationOp::Seed, 4294967295, 0, 0, L, ""},
        GoodLine{"  click 3 4\r", AutomationOp::Click, 0, 3, 4, L, ""}));

// An expected refusal: the line, and a fragment that must appear somewhere in error.reason, so the
// wording around the fragment may change freely.
struct BadLine {
  const char* line;
  const char* reason;  // a part of the reason
};

class AutomationBadLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(AutomationBadLineTest, IsRefusedWithItsReason) {
  const BadLine& bad = GetParam();
  std::vector<AutomationCommand> commands;
  AutomationParseError error;
  EXPECT_FALSE(ParseAutomationScript(bad.line, commands, error)) << bad.line;
  EXPECT_EQ(error.line, 1) << bad.line;
  // find looks for a substring; npos means the fragment is absent, and the printed reason shows
  // what was given instead.
  EXPECT_NE(error.reason.find(bad.reason), std::string::npos) << bad.line << " gave: " << error.reason;
}

// Command names are case-sensitive ("Wait" is unknown), unlike button and key names. Numbers
// refuse signs, suffixes and out-of-range values ("wait 99999999999", "seed 4294967296", a Y of
// 70000). A surplus word is reported as unexpected and quoted. The second word of "wait-frames"
// and "wait-input" is read as milliseconds, so its errors say "bad milliseconds". "key 00", "key
// 0x", "key 255" and "key F13" are all unknown keys.
INSTANTIATE_TEST_SUITE_P(
    Lines, AutomationBadLineTest,
    ::testing::Values(BadLine{"jump 1 2", "unknown command \"jump\""},
                      BadLine{"Wait 5", "unknown command"},
                      BadLine{"wait", "missing milliseconds"},
                      BadLine{"wait -1", "bad milliseconds"},
                      BadLine{"wait 5ms", "bad milliseconds"},
                      BadLine{"wait 99999999999", "bad milliseconds"},
                      BadLine{"wait 5 6", "unexpected \"6\""},
                      BadLine{"wait-frames", "missing frame count"},
                      BadLine{"wait-frames 3 soon", "bad milliseconds"},
                      BadLine{"wait-frames 3 -1", "bad milliseconds"},
                      BadLine{"wait-frames 3 500 7", "unexpected \"7\""},
                      BadLine{"wait-input soon", "bad milliseconds"},
                      BadLine{"move 10", "missing Y"},
                      BadLine{"move x 10", "bad X"},
                      BadLine{"click 1 70000", "bad Y"},
                      BadLine{"click 1 2 thumb", "bad button \"thumb\""},
                      BadLine{"click 1 2 left extra", "unexpected"},
                      BadLine{"key", "missing key"},
                      BadLine{"key Enter", "unknown key \"Enter\""},
                      BadLine{"key 00", "unknown key"},
                      BadLine{"key 255", "unknown key"},
                      BadLine{"key 0x", "unknown key"},
                      BadLine{"key F13", "unknown key"},
                      BadLine{"wheel", "missing notch count"},
                      BadLine{"wheel 20000", "bad notch count"},
                      BadLine{"box Maybe", "bad answer \"Maybe\""},
                      BadLine{"box", "missing answer"},
                      BadLine{"menu -1", "bad command id"},
                      BadLine{"menu 70000", "bad command id"},
                      BadLine{"dialog", "missing control id"},
                      BadLine{"dialog -1", "bad control id"},
                      BadLine{"dialog 1 2", "unexpected \"2\""},
                      BadLine{"snapshot", "missing file name"},
                      BadLine{"close now", "unexpected"},
                      BadLine{"seed", "missing seed"},
                      BadLine{"seed -1", "bad seed"},
                      BadLine{"seed 4294967296", "bad seed"},
                      BadLine{"seed 7 8", "unexpected \"8\""},
                      BadLine{"session reboot", "bad event"},
                      BadLine{"clock", "missing clock action"},
                      BadLine{"clock stop", "bad clock action \"stop\""},
                      BadLine{"clock step", "missing milliseconds"},
                      BadLine{"clock step -5", "bad milliseconds"},
                      BadLine{"clock hold 5", "unexpected \"5\""},
                      BadLine{"clock run now", "unexpected"}));

TEST(AutomationScriptTest, SkipsBlankAndCommentLinesAndCountsLines) {
  const char* script =
      "# a comment\n"
      "\n"
      "   \t\n"
      "wait 10\r\n"
      "  # indented comment\n"
      "close\n";
  std::vector<AutomationCommand> commands;
  AutomationParseError error;
  ASSERT_TRUE(ParseAutomationScript(script, commands, error)) << error.reason;
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].line, 4);
  EXPECT_EQ(commands[1].line, 6);
  EXPECT_EQ(commands[1].op, AutomationOp::Close);
}

TEST(AutomationScriptTest, ReportsTheLineOfTheFirstBadCommandAndKeepsNothing) {
  std::vector<AutomationCommand> commands(1);
  AutomationParseError error;
  EXPECT_FALSE(ParseAutomationScript("wait 1\n\nclick 1\nbogus\n", commands, error));
  EXPECT_EQ(error.line, 3);
  EXPECT_EQ(commands.size(), 1u);  // left as it was
}

// A still picture presents nothing, so "wait-frames" always has a limit: the one given, else ten seconds.
TEST(AutomationScriptTest, WaitFramesHasALimit) {
  // A "wait-frames" line, the frame count expected in number, and the limit expected in limitMs.
  struct Case {
    const char* line;
    int64_t frames;
    int64_t limitMs;
  };
  // The rows cover the default limit, an explicit limit, and zero for both count and limit, which
  // is accepted.
  const Case cases[] = {{"wait-frames 3", 3, DefaultWaitFramesMs},
                        {"wait-frames 3 500", 3, 500},
                        {"wait-frames 0 0", 0, 0}};
  // The default is pinned by value, so changing the constant makes this test fail even though the
  // case table uses the name.
  EXPECT_EQ(DefaultWaitFramesMs, 10000);
  for (const Case& c : cases) {
    std::vector<AutomationCommand> commands;
    AutomationParseError error;
    ASSERT_TRUE(ParseAutomationScript(c.line, commands, error)) << c.line << ": " << error.reason;
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].op, AutomationOp::WaitFrames) << c.line;
    EXPECT_EQ(commands[0].number, c.frames) << c.line;
    EXPECT_EQ(commands[0].limitMs, c.limitMs) << c.line;
  }
}

// An empty script is a success with no commands, not a refusal.
TEST(AutomationScriptTest, EmptyScriptHasNoCommands) {
  std::vector<AutomationCommand> commands;
  AutomationParseError error;
  EXPECT_TRUE(ParseAutomationScript("", commands, error));
  EXPECT_TRUE(commands.empty());
}

}  // namespace
}  // namespace platform
