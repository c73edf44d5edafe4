// Message boxes: the line each box leaves on standard error, the answers of headless runs (the prepared
// one or the default), and boxes asked for on other threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/message_box.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Headless boxes for tools: no platform start, any thread.
class HeadlessBoxTest : public ::testing::Test {
 protected:
  // Turning on headless boxes before each test lets MessageBox answer without InitPlatform being
  // called. TearDown clears the flag so that it does not carry over to tests outside this fixture.
  void SetUp() override { setenv("MORV_HEADLESS_BOXES", "1", 1); }
  void TearDown() override { unsetenv("MORV_HEADLESS_BOXES"); }
};

// One case of the default answer: the button and icon flags passed in, the answer expected, and
// the answer's name, which must end the printed line.
struct DefaultCase {
  unsigned flags;
  int answer;
  const char* name;
};

class DefaultAnswerTest : public HeadlessBoxTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultAnswerTest, AnswersWhatNeitherRetriesNorEndsTheProgram) {
  const DefaultCase& box = GetParam();
  ::testing::internal::CaptureStderr();
  // The owner is null: a headless box needs no window.
  const int answer = MessageBox(nullptr, "text", "caption", box.flags);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, box.answer);
  // The printed line is "box: <caption> | <text> | <answer>" and a newline. For example, MbYesNo
  // prints "box: caption | text | No".
  EXPECT_EQ(printed, std::string("box: caption | text | ") + box.name + "\n");
}

// Icon, topmost and foreground flags do not change the answer. Where there is a Cancel button it
// is chosen; abort/retry/ignore gives Ignore, yes/no gives No, and OK alone gives OK.
INSTANTIATE_TEST_SUITE_P(Flags, DefaultAnswerTest,
                         ::testing::Values(DefaultCase{MbOk, IdOk, "OK"},
                                           DefaultCase{MbOk | MbIconWarning, IdOk, "OK"},
                                           DefaultCase{MbOkCancel, IdCancel, "Cancel"},
                                           DefaultCase{MbAbortRetryIgnore | MbIconError, IdIgnore, "Ignore"},
                                           DefaultCase{MbYesNoCancel, IdCancel, "Cancel"},
                                           DefaultCase{MbYesNo | MbIconQuestion, IdNo, "No"},
                                           DefaultCase{MbRetryCancel | MbTopmost | MbSetForeground, IdCancel,
                                                       "Cancel"},
                                           DefaultCase{0x9, IdOk, "OK"}));  // an unknown set is OK alone

// Caption and text given to MessageBox, and the exact line expected on standard error.
struct LineCase {
  const char* caption;
  const char* text;
  const char* line;
};

class BoxLineTest : public HeadlessBoxTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(BoxLineTest, WritesCaptionTextAndAnswerOnOneLine) {
  const LineCase& box = GetParam();
  ::testing::internal::CaptureStderr();
  MessageBox(nullptr, box.text, box.caption, MbOk);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), box.line);
}

// Non-ASCII text and quotes are printed as given. Each break, whether "\n", "\r\n" or a lone "\r",
// becomes the two characters backslash-n, so a box stays on one line. Empty caption and text leave
// the spaces around the bars.
INSTANTIATE_TEST_SUITE_P(
    Texts, BoxLineTest,
    ::testing::Values(
        LineCase{"２重起動 Error", "同一アプリケーションが既に起動されています",
                 "box: ２重起動 Error | 同一アプリケーションが既に起動されています | OK\n"},
        LineCase{"SystemFile Write Error", "first line\nsecond line",
                 "box: SystemFile Write Error | first line\\nsecond line | OK\n"},
        LineCase{"c", "crlf\r\nbreak\rlone", "box: c | crlf\\nbreak\\nlone | OK\n"},
        LineCase{"", "", "box:  |  | OK\n"},
        LineCase{"多次启动 Error", "数据文件\"System.dat\"系统存档文件无法写入",
                 "box: 多次启动 Error | 数据文件\"System.dat\"系统存档文件无法写入 | OK\n"}));

TEST_F(HeadlessBoxTest, BoxOnAnotherThreadAnswersWithoutWaitingForAUiThread) {
  int answer = 0;
  ::testing::internal::CaptureStderr();
  // The box is asked for on a thread other than the test's. Joining before the capture is read
  // makes sure the line has been written.
  std::thread asker([&] { answer = MessageBox(nullptr, "from a worker", "Worker", MbYesNo); });
  asker.join();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "box: Worker | from a worker | No\n");
  // The worker writes `answer`, and it is read only after the join.
  EXPECT_EQ(answer, IdNo);
}

// Without the environment flag, headless mode comes from SDL's dummy video driver, which is only
// seen once InitPlatform has run.
TEST(DummyDriverBoxTest, IsHeadlessWithTheDummyDriverAfterStart) {
  unsetenv("MORV_HEADLESS_BOXES");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_TRUE(InitPlatform());
  EXPECT_TRUE(IsHeadless());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox(nullptr, "t", "c", MbOkCancel), IdCancel);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "box: c | t | Cancel\n");
  ShutdownPlatform();
}

}  // namespace
}  // namespace platform
