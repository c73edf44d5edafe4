// ScriptCall and ScriptJump across frames and script files, with the labels they look up, the boxes of
// their failures and the frames they push while the choice engine runs option blocks in restricted mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/script_context.h"
#include "support/script_writer.h"
#include "support/temp_folder.h"

namespace script {
namespace {

ScriptArg F(int32_t index) { return ScriptArg::Flag(index); }
ScriptArg I(int32_t value) { return ScriptArg::Int(value); }
ScriptArg Sign(const char* sign) { return ScriptArg::Label(sign); }

// A box text as the box report on standard error writes it: line breaks as the two characters \ and n.
std::string Reported(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Each test runs in a fresh game folder with a context of its own.
class ScriptFiles : public testing::Test {
 protected:
  void SetUp() override { context = std::make_unique<ScriptContext>(); }
  void TearDown() override { context.reset(); }

  void Write(const std::string& name, const ScriptWriter& writer) const { folder.Write(name, writer.Image()); }

  // Runs main.mvs to the end and returns what the program wrote to standard error (the boxes).
  std::string RunMain() {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(context->CallScriptFile("main.mvs"));
    EXPECT_TRUE(context->Run());
    EXPECT_EQ(context->topFrame, nullptr);
    return testing::internal::GetCapturedStderr();
  }

  int32_t Flag(int32_t index) const { return context->Flag[static_cast<size_t>(index)]; }

  testsupport::WorkingTempFolder folder;
  std::unique_ptr<ScriptContext> context;
};

TEST_F(ScriptFiles, CallOfALabelRunsThatPartInANewFrameAndComesBack) {
  // ScriptCall(sub) Flag[2] = Flag[1] + 10 Return() sub: Flag[1] = 5 Flag[3] = Flag[3] + 1
  ScriptWriter main;
  main.Call("ScriptCall", {ScriptArg::Label("sub")})
      .Assign(F(2), {F(1), Sign("+"), I(10)})
      .Call("Return")
      .Label("sub")
      .Assign(F(1), {I(5)})
      .Assign(F(3), {F(3), Sign("+"), I(1)});
  Write("main.mvs", main);
  const std::string errors = RunMain();
  EXPECT_EQ(Flag(1), 5);
  EXPECT_EQ(Flag(2), 15);
  EXPECT_EQ(Flag(3), 1);
  EXPECT_EQ(errors.find("Label Error"), std::string::npos) << errors;
}

TEST_F(ScriptFiles, CallOfAFileAndOfAFileAtALabel) {
  ScriptWriter sub;
  sub.Assign(F(1), {F(1), Sign("+"), I(1)}).Label("half").Assign(F(2), {F(2), Sign("+"), I(1)});
  Write("sub.mvs", sub);
  ScriptWriter main;
  main.Call("ScriptCall", {ScriptArg::Text("sub.mvs")})
      .Call("ScriptCall", {ScriptArg::Text("sub.mvs"), ScriptArg::Label("half")})
      .Assign(F(3), {F(1), Sign("*"), I(10), Sign("+"), F(2)});
  Write("main.mvs", main);
  RunMain();
  EXPECT_EQ(Flag(1), 1);
  EXPECT_EQ(Flag(2), 2);
  EXPECT_EQ(Flag(3), 12);
}

struct FailedCallCase {
  const char* what;
  std::vector<ScriptArg> arguments;
  const char* box;  // text expected on standard error
};

TEST_F(ScriptFiles, FailedCallsShowTheirBoxAndTheCallerGoesOn) {
  ScriptWriter sub;
  sub.Assign(F(9), {I(1)});
  Write("sub.mvs", sub);
  const FailedCallCase cases[] = {
      {"label missing here", {ScriptArg::Label("nowhere")},
       "box: Label Error | ScriptCall Label Not Found\n\nCommand[ScriptCall]\nScripte[main.mvs]\n\nCallLabel[nowhere]"},
      {"label missing there", {ScriptArg::Text("sub.mvs"), ScriptArg::Label("nowhere")},
       "ScriptCall Label Not Found\n\nCommand[ScriptCall]\nScripte[main.mvs]\n\nCallFile[sub.mvs]\nCallLabel[nowhere]"},
      {"integer argument", {I(3)}, "ScriptJump Parameter Error\n\nCommand[ScriptJump]\nScripte[main.mvs]"},
      {"integer file name", {I(3), ScriptArg::Label("x")}, "ScriptJump Parameter Error"},
      {"missing file", {ScriptArg::Text("none.mvs")}, "File Access Error"},
  };
  for (const FailedCallCase& c : cases) {
    context = std::make_unique<ScriptContext>();
    ScriptWriter main;
    main.Call("ScriptCall", c.arguments).Assign(F(1), {I(1)});
    Write("main.mvs", main);
    const std::string errors = RunMain();
    EXPECT_NE(errors.find(Reported(c.box)), std::string::npos) << c.what << ": " << errors;
    EXPECT_EQ(Flag(1), 1) << c.what;
    EXPECT_EQ(Flag(9), 0) << c.what;
  }
}

TEST_F(ScriptFiles, JumpToAFileFromACalledFrameReturnsToTheCaller) {
  ScriptWriter a;
  a.Call("ScriptJump", {ScriptArg::Text("b.mvs")}).Assign(F(5), {I(1)});
  Write("a.mvs", a);
  ScriptWriter b;
  b.Assign(F(6), {I(1)}).Label("late").Assign(F(7), {F(7), Sign("+"), I(1)});
  Write("b.mvs", b);
  ScriptWriter main;
  main.Call("ScriptCall", {ScriptArg::Text("a.mvs")})
      .Assign(F(9), {F(6), Sign("+"), F(7)})
      .Call("ScriptCall", {ScriptArg::Text("c.mvs")})
      .Assign(F(10), {I(1)});
  Write("main.mvs", main);
  // c jumps to b at a label: only the part after the label runs, then main goes on.
  ScriptWriter c;
  c.Call("ScriptJump", {ScriptArg::Text("b.mvs"), ScriptArg::Label("late")}).Assign(F(5), {I(2)});
  Write("c.mvs", c);
  RunMain();
  EXPECT_EQ(Flag(5), 0);  // nothing after a jump to a file runs in the jumping frame
  EXPECT_EQ(Flag(6), 1);
  EXPECT_EQ(Flag(7), 2);
  EXPECT_EQ(Flag(9), 2);
  EXPECT_EQ(Flag(10), 1);
}

TEST_F(ScriptFiles, AJumpToAMissingLabelOfAFileGoesOnInTheJumpingFrame) {
  ScriptWriter b;
  b.Assign(F(6), {I(1)});
  Write("b.mvs", b);
  ScriptWriter main;
  main.Call("ScriptJump", {ScriptArg::Text("b.mvs"), ScriptArg::Label("nowhere")}).Assign(F(5), {I(1)});
  Write("main.mvs", main);
  const std::string errors = RunMain();
  EXPECT_NE(errors.find(Reported("ScriptJump Label Not Found\n\nCommand[ScriptJump]\nScripte[main.mvs]\n\n"
                                 "JumpFile[b.mvs]\nJumpLabel[nowhere]")),
            std::string::npos)
      << errors;
  EXPECT_EQ(Flag(5), 1);
  EXPECT_EQ(Flag(6), 0);
}

TEST_F(ScriptFiles, AJumpToAnUndefinedLabelShowsItsBox) {
  ScriptWriter main;
  main.Call("ScriptJump", {ScriptArg::Label("nowhere")}).Assign(F(5), {I(1)});
  Write("main.mvs", main);
  const std::string errors = RunMain();
  EXPECT_NE(errors.find(Reported("ScriptJump Label Not Found\n\nCommand[ScriptJump]\nScripte[main.mvs]\n\nJumpLabel[nowhere]")),
            std::string::npos)
      << errors;
  EXPECT_EQ(Flag(5), 1);
}

TEST_F(ScriptFiles, ReturnEndsOnlyTheCalledFrame) {
  ScriptWriter sub;
  sub.Target(F(1)).Call("Return", {I(5)}).Assign(F(2), {I(1)});
  Write("sub.mvs", sub);
  ScriptWriter main;
  main.Target(F(3)).Call("ScriptCall", {ScriptArg::Text("sub.mvs")}).Assign(F(4), {I(1)});
  Write("main.mvs", main);
  context->Flag[3] = 77;
  RunMain();
  EXPECT_EQ(Flag(1), 5);   // the returning frame's own target
  EXPECT_EQ(Flag(2), 0);
  EXPECT_EQ(Flag(3), 77);  // nothing passes to the caller
  EXPECT_EQ(Flag(4), 1);
}

// The choice engine runs an option block with RunFrame while restrictedMode is 1. A call there runs the
// called frames to their end before the block goes on, so the choice's frame is on top again afterwards.
TEST_F(ScriptFiles, CallsInRestrictedModeRunToTheirEndBeforeTheBlockGoesOn) {
  ScriptWriter sub2;
  sub2.Assign(F(4), {I(7)});
  Write("sub2.mvs", sub2);
  ScriptWriter sub;
  sub.Assign(F(1), {I(5)})
      .Call("Wait", {I(600000)})  // does not run in restricted mode
      .Call("ScriptCall", {ScriptArg::Text("sub2.mvs")})
      .Assign(F(5), {F(4), Sign("+"), I(1)});
  Write("sub.mvs", sub);
  ScriptWriter main;
  main.Call("ScriptCall", {ScriptArg::Text("sub.mvs")})
      .Assign(F(2), {F(1), Sign("+"), I(10)})
      .Call("ScriptCall", {ScriptArg::Label("tail")})
      .Assign(F(6), {F(6), Sign("+"), I(100)})
      .Call("ScriptJump", {ScriptArg::Label("end")})
      .Label("tail")
      .Assign(F(6), {F(6), Sign("+"), I(1)})
      .Label("end");
  Write("main.mvs", main);

  ASSERT_TRUE(context->CallScriptFile("main.mvs"));
  ScriptFrame* choiceFrame = context->topFrame;
  context->restrictedMode = 1;
  EXPECT_TRUE(context->RunFrame());
  context->restrictedMode = 0;
  EXPECT_EQ(context->topFrame, choiceFrame);
  EXPECT_EQ(choiceFrame->callee, nullptr);
  EXPECT_EQ(Flag(1), 5);
  EXPECT_EQ(Flag(4), 7);
  EXPECT_EQ(Flag(5), 8);
  EXPECT_EQ(Flag(2), 15);
  // The label call ran "tail" once in its own frame (+1), then the block went on (+100), and since ScriptJump
  // does not run in restricted mode the frame fell through to "tail" again (+1).
  EXPECT_EQ(Flag(6), 102);
}

}  // namespace
}  // namespace script
