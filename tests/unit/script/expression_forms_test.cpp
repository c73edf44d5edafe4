// The kept postfix order of an integer expression: reused while its arguments take the same parts, worked
// out again when a local changes what it holds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "script/expression_forms.h"
#include "script/script_context.h"
#include "support/script_writer.h"

namespace script {
namespace {

TEST(ExpressionForms, KeptOrderFollowsThePartsOfTheArguments) {
  ExpressionForms forms;
  const uint8_t sum[] = {ArgumentPart::Operand, '+', ArgumentPart::Operand, '*', ArgumentPart::Operand};
  const std::vector<PostfixStep> first(forms.Steps(sum).begin(), forms.Steps(sum).end());
  // 1 + 2 * 3 in postfix: 1 2 3 * +.
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[0].item, 0u);
  EXPECT_EQ(first[1].item, 2u);
  EXPECT_EQ(first[2].item, 4u);
  EXPECT_EQ(first[3].sign, '*');
  EXPECT_EQ(first[4].sign, '+');
  // Other parts: the first operator becomes a skipped argument.
  const uint8_t skipped[] = {ArgumentPart::Operand, ArgumentPart::Skipped, ArgumentPart::Operand, '*',
                             ArgumentPart::Operand};
  const std::span<const PostfixStep> second = forms.Steps(skipped);
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second[3].sign, '*');
  // Each shape keeps its own form, found again however many others were added in between.
  for (int n = 1; n <= 200; ++n) {
    std::vector<uint8_t> chain(static_cast<size_t>(2 * n - 1), ArgumentPart::Operand);
    for (size_t i = 1; i < chain.size(); i += 2) chain[i] = '-';
    EXPECT_EQ(forms.Steps(chain).size(), chain.size());
  }
  const std::span<const PostfixStep> again = forms.Steps(sum);
  ASSERT_EQ(again.size(), 5u);
  EXPECT_EQ(again[3].sign, '*');
  EXPECT_EQ(again[4].sign, '+');
  EXPECT_EQ(forms.Steps(skipped).size(), 4u);
  // An empty shape has no steps.
  EXPECT_TRUE(forms.Steps({}).empty());
}

// Flag[1] = Flag[2] + Local0 runs twice: first with Local0 never assigned (skipped, so the "+" lacks an
// operand and takes 0), then with Local0 holding 5. Flag[4] collects both results as digits.
TEST(ExpressionForms, InstructionRunsWithTheCurrentPartsOfItsLocals) {
  ScriptWriter writer;
  // One record per local, named again wherever the local is read or written.
  const ScriptArg local0 = ScriptArg::Record(writer.Record(ScriptArg::Local(0)));
  const ScriptArg local1 = ScriptArg::Record(writer.Record(ScriptArg::Local(1)));
  const ScriptArg plus = ScriptArg::Label("+");
  writer.Label("top")
      .Assign(ScriptArg::Flag(1), {ScriptArg::Flag(2), plus, local0})
      .Assign(ScriptArg::Flag(4), {ScriptArg::Flag(4), ScriptArg::Label("*"), ScriptArg::Int(100), plus,
                                   ScriptArg::Flag(1)})
      .Assign(local0, {ScriptArg::Int(5)})
      .Assign(ScriptArg::Flag(3), {ScriptArg::Flag(3), plus, ScriptArg::Int(1)})
      .Assign(local1, {ScriptArg::Flag(3), ScriptArg::Label("<"), ScriptArg::Int(2)})
      .Call("if", {local1})
      .Open()
      .Call("ScriptJump", {ScriptArg::Label("top")})
      .Close();
  auto context = std::make_unique<ScriptContext>();
  context->Flag[2] = 10;
  ScriptFrame* frame = context->PushFrame();
  frame->Adopt("forms.mvs", writer.Script(), nullptr, 0);
  EXPECT_TRUE(context->Run());
  EXPECT_EQ(context->Flag[4], 1015);
}

}  // namespace
}  // namespace script
