// The kept postfix order of an integer expression: reused while its arguments take the same parts, worked
// out again when a local changes what it holds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "script/command_table.h"
#include "script/expression_forms.h"
#include "script/script_context.h"
#include "support/script_writer.h"

namespace script {
namespace {

std::vector<int32_t> waited;

CommandResultPtr RecordWait(ScriptContext&, const Arguments& arguments) {
  waited.push_back(arguments.Int(0));
  return nullptr;
}

TEST(ExpressionForms, KeptOrderFollowsThePartsOfTheArguments) {
  ExpressionForms forms;
  const uint8_t sum[] = {ArgumentPart::Operand, '+', ArgumentPart::Operand, '*', ArgumentPart::Operand};
  const std::vector<PostfixStep> first(forms.Steps(7, sum).begin(), forms.Steps(7, sum).end());
  // 1 + 2 * 3 in postfix: 1 2 3 * +.
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[0].item, 0u);
  EXPECT_EQ(first[1].item, 2u);
  EXPECT_EQ(first[2].item, 4u);
  EXPECT_EQ(first[3].sign, '*');
  EXPECT_EQ(first[4].sign, '+');
  // The same position with other parts: the first operator becomes a skipped argument.
  const uint8_t skipped[] = {ArgumentPart::Operand, ArgumentPart::Skipped, ArgumentPart::Operand, '*',
                             ArgumentPart::Operand};
  const std::span<const PostfixStep> second = forms.Steps(7, skipped);
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second[3].sign, '*');
  // Another position keeps a form of its own.
  EXPECT_EQ(forms.Steps(8, sum).size(), 5u);
  EXPECT_EQ(forms.Steps(7, skipped).size(), 4u);
}

// Flag[1] = Flag[2] + Local0 runs twice: first with Local0 never assigned (skipped, so the "+" lacks an
// operand and takes 0), then with Local0 holding 5.
TEST(ExpressionForms, InstructionRunsWithTheCurrentPartsOfItsLocals) {
  const CommandHandler savedWait = SwapCommandHandler("Wait", RecordWait);
  waited.clear();
  ScriptWriter writer;
  // One record per local, named again wherever the local is read or written.
  const ScriptArg local0 = ScriptArg::Record(writer.Record(ScriptArg::Local(0)));
  const ScriptArg local1 = ScriptArg::Record(writer.Record(ScriptArg::Local(1)));
  writer.Label("top")
      .Assign(ScriptArg::Flag(1), {ScriptArg::Flag(2), ScriptArg::Label("+"), local0})
      .Call("Wait", {ScriptArg::Flag(1)})
      .Assign(local0, {ScriptArg::Int(5)})
      .Assign(ScriptArg::Flag(3), {ScriptArg::Flag(3), ScriptArg::Label("+"), ScriptArg::Int(1)})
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
  EXPECT_EQ(waited, (std::vector<int32_t>{10, 15}));
  (void)SwapCommandHandler("Wait", savedWait);
}

}  // namespace
}  // namespace script
