// The end of the desktop session in the UI loop: a termination signal sends WmEndSession to every
// top-level window once and ends the loop with exit code 0; a message box open at that moment closes as
// without a choice.
#include <csignal>
#include <cstring>
#include <string>
#include <utility>

#include "platform/box_window.h"
#include "platform/message_box.h"
#include "platform/session_end.h"
#include "window_test_fixture.h"

namespace platform {
namespace {

using testing_support::UiTest;

class SessionEndTest : public UiTest, public ::testing::WithParamInterface<int> {};

TEST_P(SessionEndTest, ASignalSendsWmEndSessionToTheTopLevelWindowsAndEndsTheLoop) {
  const WindowHandle first = MakeWindow(WsVisible);
  const WindowHandle hidden = MakeWindow(0);
  const WindowHandle child =
      CreateWindow(testing_support::RecordingClass, "", WsChild | WsVisible, 0, 0, 10, 10, first);
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(PostMessage(first, WmApp + 2, 0, 0));
  ASSERT_EQ(raise(GetParam()), 0);
  EXPECT_TRUE(SessionEnding());

  EXPECT_EQ(RunLoop(), 0);
  const auto ended = Only({WmEndSession});
  ASSERT_EQ(ended.size(), 2u) << "once to each top-level window, shown or not, and not to the child";
  for (const auto& received : ended) {
    EXPECT_TRUE(received.window == first || received.window == hidden);
    EXPECT_EQ(received.wParam, 1u);
    EXPECT_TRUE(received.onUiThread);
  }
  EXPECT_NE(ended[0].window, ended[1].window);
  EXPECT_EQ(Only({WmApp + 2}).size(), 1u) << "what was posted before is still handled";
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEndTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Asks for the end from inside a modal loop, as a signal or the X server's end would come.
LResult EndTheSession(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  if (message == WmApp + 3) RequestSessionEnd();
  return 0;
}

class SessionEndBoxTest : public UiTest {};

TEST_F(SessionEndBoxTest, ABoxOpenWhenTheSessionEndsClosesWithoutAChoice) {
  ASSERT_TRUE(RegisterWindowClass(WindowClass{"SessionEnder", EndTheSession, 0}));
  const WindowHandle ender = CreateWindow("SessionEnder", "", 0, 0, 0, 10, 10, nullptr);
  ASSERT_TRUE(PostMessage(ender, WmApp + 3, 0, 0));
  for (const auto& [buttons, answer] : {std::pair{MbOkCancel, IdCancel}, std::pair{MbYesNo, IdNo}}) {
    int chosen = 0;
    ASSERT_TRUE(RunBoxWindow(nullptr, "question", "Box", buttons, 0, chosen));
    EXPECT_EQ(chosen, answer);
  }
  EXPECT_EQ(RunLoop(), 0);
}

}  // namespace
}  // namespace platform
