// CallScriptFile: a script from the game folder runs with its read marks; a missing one leaves an empty
// frame that the run loop pops.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/seen_text_store.h"
#include "core/system_record.h"
#include "script/command_table.h"
#include "script/script_context.h"
#include "support/script_writer.h"
#include "support/temp_folder.h"

namespace script {
namespace {

std::vector<int32_t> waited;

CommandResultPtr RecordWait(ScriptContext&, const Arguments& arguments) {
  waited.push_back(arguments.Int(0));
  return nullptr;
}

// Runs each test in a fresh game folder.
class CallScript : public testing::Test {
 protected:
  void SetUp() override {
    savedWait = SwapCommandHandler("Wait", RecordWait);
    waited.clear();
    context = std::make_unique<ScriptContext>();
  }
  void TearDown() override {
    (void)SwapCommandHandler("Wait", savedWait);
    context.reset();
  }

  testsupport::WorkingTempFolder folder;
  CommandHandler savedWait = nullptr;
  std::unique_ptr<ScriptContext> context;
};

TEST_F(CallScript, ScriptFromTheGameFolderRunsAndMarksWhatRan) {
  ScriptWriter s;
  s.Call("Wait", {ScriptArg::Int(5)});
  s.Call("Wait", {ScriptArg::Int(6)});
  folder.Write("callrun1.mvs", s.Image());

  EXPECT_TRUE(context->CallScriptFile("callrun1.mvs"));
  ASSERT_NE(context->topFrame, nullptr);
  EXPECT_EQ(context->topFrame->scriptName, "callrun1.mvs");
  EXPECT_EQ(context->topFrame->codeCount, 6);
  EXPECT_TRUE(context->Run());
  EXPECT_EQ(waited, (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(context->topFrame, nullptr);

  // The read marks are kept under the file name and the code length: the first word of each instruction.
  const uint8_t* marks = core::seenTextStore.GetBlock("CALLRUN1.MVS", 6);
  EXPECT_EQ(std::vector<uint8_t>(marks, marks + 6), (std::vector<uint8_t>{1, 0, 0, 1, 0, 0}));
}

TEST_F(CallScript, MissingScriptGivesAnEmptyFrameThatRunPops) {
  testing::internal::CaptureStderr();
  EXPECT_TRUE(context->CallScriptFile("nosuch.mvs"));
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("File Access Error"), std::string::npos) << errors;
  ASSERT_NE(context->topFrame, nullptr);
  EXPECT_EQ(context->topFrame->codeCount, 0);
  EXPECT_TRUE(context->Run());
  EXPECT_EQ(context->topFrame, nullptr);
  EXPECT_TRUE(waited.empty());
}

}  // namespace
}  // namespace script
