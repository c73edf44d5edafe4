// The automation a test hands the program gets its limits scaled: wait-input and wait-frames lines, read
// as the program reads them, and nothing else; the line numbers stay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation_script.h"
#include "support/automation_limits.h"

namespace testsupport {
namespace {

struct LineCase {
  double factor;
  const char* in;
  const char* out;
};

class ScaledAutomationLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScaledAutomationLine, BecomesItsScaledForm) {
  const LineCase& c = GetParam();
  EXPECT_EQ(ScaleAutomationLimits(c.in, c.factor), c.out) << "factor " << c.factor;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScaledAutomationLine,
    ::testing::Values(
        // The limits, explicit or the program's default of 10000 ms written out.
        LineCase{3, "wait-input", "wait-input 30000"}, LineCase{3, "wait-input 5000", "wait-input 15000"},
        LineCase{1, "wait-input", "wait-input 10000"}, LineCase{3, "wait-input 0", "wait-input 0"},
        LineCase{3, "wait-input 0x10", "wait-input 48"}, LineCase{1.5, "wait-input 333", "wait-input 500"},
        LineCase{2.5, "wait-input 1", "wait-input 3"},
        LineCase{3, "wait-input 2000000000", "wait-input 2147483647"},
        LineCase{3, "wait-frames 5", "wait-frames 5 30000"}, LineCase{3, "wait-frames 5 1000", "wait-frames 5 3000"},
        LineCase{3, "wait-frames 0 700", "wait-frames 0 2100"},
        LineCase{2, "wait-frames 0x20 0x100", "wait-frames 32 512"},
        // Blanks around and between the words; the indentation and a CR end stay.
        LineCase{3, "  wait-input\t 200  ", "  wait-input 600"}, LineCase{3, "\twait-frames   2 ", "\twait-frames 2 30000"},
        LineCase{3, "wait-input 2000\r", "wait-input 6000\r"}, LineCase{3, "wait-frames 1\r", "wait-frames 1 30000\r"},
        // What lets time pass, and everything else, stays as written.
        LineCase{3, "wait 500", "wait 500"}, LineCase{3, "clock step 100", "clock step 100"},
        LineCase{3, "clock hold", "clock hold"}, LineCase{3, "click 1 1", "click 1 1"},
        LineCase{3, "type wait-input 5", "type wait-input 5"}, LineCase{3, "file wait-frames 1", "file wait-frames 1"},
        LineCase{3, "snapshot wait-input", "snapshot wait-input"}, LineCase{3, "# wait-input 100", "# wait-input 100"},
        LineCase{3, "  # wait-frames 1", "  # wait-frames 1"}, LineCase{3, "", ""}, LineCase{3, "   \t", "   \t"},
        // A script the program refuses is handed over as written: the program names the same line.
        LineCase{3, "Wait-Input 100", "Wait-Input 100"}, LineCase{3, "wait-input soon", "wait-input soon"},
        LineCase{3, "wait-input 100 # first page", "wait-input 100 # first page"},
        LineCase{3, "wait-input -1", "wait-input -1"}, LineCase{3, "wait-frames", "wait-frames"},
        LineCase{3, "wait-frames 1 2 3", "wait-frames 1 2 3"}));

TEST(ScaledAutomation, KeepsEveryLineWhereItWas) {
  const std::string script =
      "# the first page\n"
      "wait-input\n"
      "\n"
      "  click 320 240\r\n"
      "wait-frames 3\r\n"
      "wait 250\n"
      "wait-input 0x3E8\n"
      "clock step 40\n"
      "wait-input 700";
  const std::string scaled = ScaleAutomationLimits(script, 3);
  EXPECT_EQ(scaled,
            "# the first page\n"
            "wait-input 30000\n"
            "\n"
            "  click 320 240\r\n"
            "wait-frames 3 30000\r\n"
            "wait 250\n"
            "wait-input 3000\n"
            "clock step 40\n"
            "wait-input 2100");
  // The program reads the same commands at the same lines, each limit three times as long.
  std::vector<platform::AutomationCommand> before, after;
  platform::AutomationParseError error;
  ASSERT_TRUE(platform::ParseAutomationScript(script, before, error)) << error.reason;
  ASSERT_TRUE(platform::ParseAutomationScript(scaled, after, error)) << error.reason;
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].line, before[i].line);
    EXPECT_EQ(after[i].op, before[i].op);
    const bool limit = before[i].op == platform::AutomationOp::WaitInput;
    EXPECT_EQ(after[i].number, limit ? 3 * before[i].number : before[i].number) << "line " << before[i].line;
    EXPECT_EQ(after[i].limitMs, 3 * before[i].limitMs) << "line " << before[i].line;
  }
}

TEST(ScaledAutomation, AScriptEndingInANewLineKeepsIt) {
  EXPECT_EQ(ScaleAutomationLimits("wait-input\nclose\n", 2), "wait-input 20000\nclose\n");
  EXPECT_EQ(ScaleAutomationLimits("\n\nwait-input\n\n", 2), "\n\nwait-input 20000\n\n");
}

}  // namespace
}  // namespace testsupport
