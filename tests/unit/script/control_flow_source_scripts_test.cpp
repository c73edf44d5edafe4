// Small source scripts compiled and run: expressions, blocks, labels and value commands together.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/script_compiler.h"
#include "script/script_context.h"

namespace script {
namespace {

struct SourceCase {
  const char* source;
  int32_t flag;      // the Flag element to read afterwards
  int32_t expected;
};

class SourceScripts : public testing::TestWithParam<SourceCase> {};

// Flag[9] is 4 and String[2] is "yz" before each script runs.
TEST_P(SourceScripts, LeaveTheExpectedFlag) {
  // Each parameter row is compiled from source text and run in a new context with a single frame.
  const SourceCase& c = GetParam();
  std::string text = c.source;
  CompiledScript compiled;
  ASSERT_TRUE(CompileScriptSource(text, compiled)) << c.source;
  auto context = std::make_unique<ScriptContext>();
  context->Flag[9] = 4;
  context->String.Set(2, "yz");
  // The compiled script goes into a newly pushed frame, and Run executes that frame until it ends.
  ScriptFrame* frame = context->PushFrame();
  frame->Adopt("source.mvs", std::move(compiled), nullptr, 0);
  EXPECT_TRUE(context->Run());
  EXPECT_EQ(context->Flag[static_cast<size_t>(c.flag)], c.expected) << c.source;
}

// Traces: in "1 + 2 = 3", "+" binds tighter than "=", giving 3 = 3, which is 1. Flag[9] * Flag[9]
// % 5 is 16 % 5 = 1. "0x10 + 010" reads hex 16 plus octal 8, giving 24. Flag[Flag[9]] writes
// Flag[4]. 2147483647 + 1 wraps to a negative value, so "< 0" gives 1. 99999999999 saturates to
// 2147483647. NumberToString(12) is "12", with length 2.
INSTANTIATE_TEST_SUITE_P(
    Expressions, SourceScripts,
    testing::Values(SourceCase{"Flag[1] = 2 + 3 * 4", 1, 14}, SourceCase{"Flag[1] = 10 - 4 - 3", 1, 3},
                    SourceCase{"Flag[1] = 3 - -5", 1, 8}, SourceCase{"Flag[1] = (2 + 3) * 4", 1, 20},
                    SourceCase{"Flag[1] = 1 + 2 = 3", 1, 1}, SourceCase{"Flag[1] = Flag[9] * Flag[9] % 5", 1, 1},
                    SourceCase{"Flag[1] = -7", 1, -7}, SourceCase{"Flag[1] = 0x10 + 010", 1, 24},
                    SourceCase{"Flag[Flag[9]] = 3", 4, 3}, SourceCase{"Flag[Flag[9] + 1] = 6", 5, 6},
                    SourceCase{"Flag[1] = Random(0) + 7", 1, 7}, SourceCase{"Flag[1] = sin(30) + cos(0)", 1, 1500},
                    SourceCase{"Flag[1] = StringLength(\"abc\") * 2", 1, 6},
                    SourceCase{"Flag[1] = 2147483647 + 1 < 0", 1, 1},
                    SourceCase{"Flag[1] = 99999999999", 1, 2147483647},
                    SourceCase{"String[1] = \"x\" + String[2] Flag[1] = StringLength(String[1])", 1, 3},
                    SourceCase{"String[1] = NumberToString(Flag[9] * 3) Flag[1] = StringLength(String[1])", 1, 2}));

// A bare Flag[1] before Return becomes the frame's target, so Return(8) stores 8 and the later
// assignment never runs. With the jump past "Flag[1] = 1", Flag[1] is 0 + 1.
INSTANTIATE_TEST_SUITE_P(
    ControlFlow, SourceScripts,
    testing::Values(SourceCase{"if(Flag[9] = 4) {Flag[1] = 1} else {Flag[1] = 2}", 1, 1},
                    SourceCase{"if(Flag[9] = 5) {Flag[1] = 1} else {Flag[1] = 2}", 1, 2},
                    SourceCase{"if(0) {Flag[1] = 1} Flag[1] = Flag[1] + 10", 1, 10},
                    SourceCase{"ScriptJump(skip) Flag[1] = 1 skip: Flag[2] = 1 Flag[1] = Flag[1] + Flag[2]", 1, 1},
                    SourceCase{"top: Flag[1] = Flag[1] + 1 if(Flag[1] < 5) {ScriptJump(top)}", 1, 5},
                    SourceCase{"Flag[1] Return(8) Flag[1] = 9", 1, 8}));

}  // namespace
}  // namespace script
