// The "File Access Error" box: its text, and what each answer does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/automation_runner.h"
#include "core/file_access_error_box.h"
#include "platform/automation_script.h"
#include "platform/file.h"
#include "platform/message_box.h"

namespace {

// The variable makes boxes answer themselves instead of waiting for a player; TearDown removes it
// so later tests do not inherit it.
class FileAccessErrorBoxTest : public testing::Test {
 protected:
  void SetUp() override { setenv("MORV_HEADLESS_BOXES", "1", 1); }
  void TearDown() override { unsetenv("MORV_HEADLESS_BOXES"); }
};

// The report gives the error code in hex: ENOENT 2 becomes "2", EACCES 13 becomes "d" and ENOSPC
// 28 becomes "1c". A Shift-JIS name appears in UTF-8.
TEST_F(FileAccessErrorBoxTest, BoxNamesTheFileAndTheError) {
  struct Case {
    core::FileAccess access;
    int errorCode;
    std::string fileName;  // Shift-JIS bytes
    std::string report;    // the line the box leaves on stderr
    int answer;            // when nobody answers
  };
  const Case cases[] = {
      {core::FileAccess::Reader, ENOENT, "System.dat",
       "box: File Access Error | filename:System.dat\\nerrorcode:2\\n\\nerrorcomment:No such file or directory\\n | "
       "Ignore\n",
       platform::IdIgnore},
      {core::FileAccess::Writer, EACCES, "\x83\x5A\x81\x5B\x83\x75\\save01.dat",
       "box: File Access Error | filename:セーブ\\save01.dat\\nerrorcode:d\\n\\nerrorcomment:Permission denied\\n | "
       "Cancel\n",
       platform::IdCancel},
      {core::FileAccess::Writer, ENOSPC, "Already.dat",
       "box: File Access Error | filename:Already.dat\\nerrorcode:1c\\n\\nerrorcomment:No space left on device\\n | "
       "Cancel\n",
       platform::IdCancel},
  };
  for (const Case& c : cases) {
    // The box reads the last error code, so it is set before each call.
    platform::SetLastErrorCode(c.errorCode);
    testing::internal::CaptureStderr();
    const int answer = core::FileAccessErrorBox(c.fileName, c.access);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer) << c.fileName;
    EXPECT_EQ(report, c.report) << c.fileName;
  }
}

// Prepares the answers of the next boxes as an automation script would.
void PrepareBoxAnswers(const std::string& script) {
  std::vector<platform::AutomationCommand> commands;
  platform::AutomationParseError error;
  ASSERT_TRUE(platform::ParseAutomationScript(script, commands, error)) << error.reason;
  platform::StartAutomation(std::move(commands));
  platform::StepAutomation();
}

// Retry comes back for both kinds of access; otherwise a reader box gives Ignore and a writer box
// gives Cancel.
TEST_F(FileAccessErrorBoxTest, RetryIsPassedOn) {
  struct Case {
    core::FileAccess access;
    const char* script;
    int answer;
  };
  const Case cases[] = {
      {core::FileAccess::Reader, "box Retry\n", platform::IdRetry},
      {core::FileAccess::Reader, "box Ignore\n", platform::IdIgnore},
      {core::FileAccess::Writer, "box Retry\n", platform::IdRetry},
      {core::FileAccess::Writer, "box Cancel\n", platform::IdCancel},
  };
  for (const Case& c : cases) {
    PrepareBoxAnswers(c.script);
    platform::SetLastErrorCode(ENOENT);
    testing::internal::CaptureStderr();
    EXPECT_EQ(core::FileAccessErrorBox("System.dat", c.access), c.answer) << c.script;
    // The capture is ended and thrown away; only the answer matters here.
    testing::internal::GetCapturedStderr();
  }
  // Stopped so that no answers are left over for later tests.
  platform::StopAutomation();
}

TEST_F(FileAccessErrorBoxTest, AbortEndsTheProcessAtOnce) {
  // The threadsafe style runs the child as a fresh run of the test binary. The fprintf and
  // exit(42) are reached only if the box returned, and then the exit code would not match.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        PrepareBoxAnswers("box Abort\n");
        platform::SetLastErrorCode(ENOENT);
        core::FileAccessErrorBox("System.dat", core::FileAccess::Reader);
        std::fprintf(stderr, "still running\n");
        std::exit(42);
      },
      testing::ExitedWithCode(core::FileAccessAbortExitCode), "box: File Access Error .* \\| Abort");
}

}  // namespace
