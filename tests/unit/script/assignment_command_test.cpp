// The "=" command run through the interpreter: integer expressions, text concatenation, the kinds of the
// first argument and how results land in their targets.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "assignment_fixture.h"
#include "core/system_record.h"

namespace script {
namespace {

using scmdtest::ScriptRun;

struct IntegerCase {
  const char* expression;
  int32_t expected;
};

class IntegerAssignment : public testing::TestWithParam<IntegerCase> {};

// Flag[0] = expression, with Flag[7] = 21, GlobalFlag[3] = 9 and Flag[0] = 99 beforehand.
TEST_P(IntegerAssignment, StoresTheValue) {
  const IntegerCase& c = GetParam();
  ScriptRun run;
  run.context->Flag[0] = 99;
  run.context->Flag[7] = 21;
  core::systemRecord.globalFlags[3] = 9;
  run.Assign(ScriptArg::Flag(0), c.expression);
  run.Run();
  EXPECT_EQ(run.context->Flag[0], c.expected) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(
    Operators, IntegerAssignment,
    testing::Values(IntegerCase{"2 + 3 * 4", 14}, IntegerCase{"10 - 4 - 3", 3}, IntegerCase{"1 + 2 = 3", 1},
                    IntegerCase{"5 > 3 = 1", 1}, IntegerCase{"7 / 2", 3}, IntegerCase{"-7 / 2", -3},
                    IntegerCase{"0 / 5", 0}, IntegerCase{"5 / 0", 0}, IntegerCase{"7 % 3", 1},
                    IntegerCase{"-7 % 3", -1}, IntegerCase{"7 % 0", 0}, IntegerCase{"3 < 2", 0},
                    IntegerCase{"2147483647 + 1", INT_MIN}, IntegerCase{"-2147483648 / -1", INT_MIN},
                    IntegerCase{"-2147483648 % -1", 0}, IntegerCase{"65536 * 65536", 0}));

INSTANTIATE_TEST_SUITE_P(
    Operands, IntegerAssignment,
    testing::Values(IntegerCase{"5", 5}, IntegerCase{"F7", 21}, IntegerCase{"F7 * 2 + G3", 51},
                    IntegerCase{"G3 - F7", -12},
                    // a table without index has no value: it counts as 0
                    IntegerCase{"Flag + 4", 4},
                    // a text operand is skipped, leaving "+" without its right operand
                    IntegerCase{"F7 + \"a\"", 21}, IntegerCase{"F7 + \"a\" * 2", 42},
                    // "^" is no operator: skipped
                    IntegerCase{"3 ^ 4", 4},
                    // a text result lands in an integer target as 0
                    IntegerCase{"\"a\"", 0}, IntegerCase{"\"a\" + \"b\"", 0},
                    // a leading sign makes the first argument a keyword: no value, so the target gets 0
                    IntegerCase{"- 5 + 3", 0}, IntegerCase{"- F7", 0},
                    // an unassigned local as first argument: no value
                    IntegerCase{"L2 + 1", 0}));

TEST(Assignment, OutOfRangeElementsCountAsZeroAndAreNotStored) {
  ScriptRun run;
  run.context->Flag[1] = 5;
  run.Assign(ScriptArg::Flag(0), "F65536 + 3");
  run.Assign(ScriptArg::Flag(65535), "7");
  run.Assign(ScriptArg::GlobalFlag(9999), "8");
  run.Assign(ScriptArg::GlobalFlag(10000), "9");
  run.Run();
  EXPECT_EQ(run.context->Flag[0], 3);
  EXPECT_EQ(run.context->Flag[65535], 7);
  EXPECT_EQ(core::systemRecord.globalFlags[9999], 8);
}

struct TextCase {
  const char* expression;
  const char* before;  // String[1] before
  const char* after;   // String[1] after
};

class TextAssignment : public testing::TestWithParam<TextCase> {};

// String[1] = expression, with String[2] = "ab", String[3] never assigned and Flag[4] = 4.
TEST_P(TextAssignment, StoresTheText) {
  const TextCase& c = GetParam();
  ScriptRun run;
  run.context->String.Set(1, c.before);
  run.context->String.Set(2, "ab");
  run.context->Flag[4] = 4;
  run.Assign(ScriptArg::String(1), c.expression);
  run.Run();
  EXPECT_EQ(run.context->String.Get(1), c.after) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(
    Concatenation, TextAssignment,
    testing::Values(TextCase{"\"xy\"", "old", "xy"}, TextCase{"\"x\" + \"y\"", "old", "xy"},
                    TextCase{"S2 + \"c\" + S2", "old", "abcab"},
                    // integers and signs are skipped in a concatenation
                    TextCase{"\"x\" + 5 + F4 + \"y\"", "old", "xy"},
                    // nothing to concatenate: the target keeps its text
                    TextCase{"S3 + S3", "keep", "keep"}, TextCase{"\"\" + \"\"", "keep", "keep"},
                    // a named string never assigned as the only argument gives no result
                    TextCase{"T", "keep", "keep"},
                    // an integer result makes a text target the empty text
                    TextCase{"5", "keep", ""}, TextCase{"F4 + 1", "keep", ""},
                    // a text target also takes a result of no value as the empty text
                    TextCase{"- 5", "keep", ""},
                    // a single empty element is a text of no bytes: copied as it is
                    TextCase{"S3", "keep", ""}));

TEST(Assignment, ComputedLocalsFeedLaterExpressions) {
  ScriptRun run;
  const ScriptArg local0 = ScriptArg::Record(run.code.Record(ScriptArg::Local(0)));
  const ScriptArg local1 = ScriptArg::Record(run.code.Record(ScriptArg::Local(1)));
  run.code.Target(local0);
  run.code.Call("=", run.Operands("2 + 3"));
  run.code.Target(local1);
  run.code.Call("=", run.Operands("\"ab\" + \"c\""));
  // Flag[0] = local0 * 2; String[1] = local1 + "d"
  run.code.Target(ScriptArg::Flag(0));
  std::vector<ScriptArg> integer = {local0};
  for (const ScriptArg& r : run.Operands("* 2")) integer.push_back(r);
  run.code.Call("=", integer);
  run.code.Target(ScriptArg::String(1));
  std::vector<ScriptArg> text = {local1};
  for (const ScriptArg& r : run.Operands("+ \"d\"")) text.push_back(r);
  run.code.Call("=", text);
  run.Run();
  EXPECT_EQ(run.context->Flag[0], 10);
  EXPECT_EQ(run.context->String.Get(1), "abcd");
}

TEST(Assignment, NamedStringsTakeTextAndKeepItWhenNothingComes) {
  ScriptRun run;
  run.Assign(ScriptArg::NamedString("tempglobalstring"), "\"t\" + \"g\"");
  run.Assign(ScriptArg::String(1), "T + \"!\"");
  run.Run();
  ASSERT_TRUE(run.context->tempGlobalString.has_value());
  EXPECT_EQ(*run.context->tempGlobalString, "tg");
  EXPECT_EQ(run.context->String.Get(1), "tg!");
}

TEST(Assignment, PendingTargetWaitsForTheNextCallWhenThereAreNoArguments) {
  ScriptRun run;
  run.context->Flag[0] = 1;
  run.code.Target(ScriptArg::Flag(0));
  run.code.Call("=");  // T = (): the next call's result goes to T
  run.Call("NumberToString", "3");  // a text result: 0 in an integer target
  run.code.Target(ScriptArg::Flag(1));
  run.code.Call("=");
  run.Call("StringLength", "\"abc\"");
  run.Run();
  EXPECT_EQ(run.context->Flag[0], 0);
  EXPECT_EQ(run.context->Flag[1], 3);
}

}  // namespace
}  // namespace script
