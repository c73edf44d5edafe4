// The end of the desktop session in the UI loop: a termination signal sends WmEndSession to every
// top-level window once and ends the loop with exit code 0; a message box open at that moment closes as
// without a choice.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "platform/box_window.h"
#include "platform/message_box.h"
#include "platform/session_end.h"
#include "support/poll_until.h"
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

// The forced ends that the watcher asked for, by reason; a test's forced end returns.
std::atomic<int> forcedEnds[3];

void RecordForcedEnd(ForcedEndReason reason) { forcedEnds[static_cast<int>(reason)].fetch_add(1); }

int ForcedEnds(ForcedEndReason reason) { return forcedEnds[static_cast<int>(reason)].load(); }

// The UI thread of these tests does not run its loop, as one stuck in a call would not: the watcher ends the
// game itself.
class EndWatcherTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartEndWatcher();
    for (std::atomic<int>& count : forcedEnds) count = 0;
    InstallForcedEnd(&RecordForcedEnd);
  }
  void TearDown() override {
    InstallForcedEnd(nullptr);
    UiTest::TearDown();
  }
};

TEST_F(EndWatcherTest, ASecondSignalEndsTheGameWithoutTheUiThread) {
  ASSERT_EQ(raise(SIGTERM), 0);
  ASSERT_EQ(raise(SIGHUP), 0);
  EXPECT_TRUE(testsupport::PollUntil([] { return ForcedEnds(ForcedEndReason::SecondSignal) == 1; },
                                     std::chrono::seconds(60)));
  EXPECT_EQ(ForcedEnds(ForcedEndReason::SignalNotServed), 0);
}

TEST_F(EndWatcherTest, ASignalThatDoesNotEndTheGameInTimeEndsItWithoutTheUiThread) {
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_TRUE(testsupport::PollUntil([] { return ForcedEnds(ForcedEndReason::SignalNotServed) == 1; },
                                     std::chrono::milliseconds(EndSignalGraceMs) + std::chrono::seconds(60)));
  EXPECT_EQ(ForcedEnds(ForcedEndReason::SecondSignal), 0);
  EXPECT_FALSE(PostMessage(MakeWindow(), WmApp, 0, 0)) << "the UI loop has been ended";
}

TEST_F(EndWatcherTest, AThreadThatMeetsTheBrokenConnectionParksAndTheWatcherEndsTheGame) {
  static std::atomic<bool> returned{false};
  std::thread([] {
    EndSessionWithoutDisplay();
    returned = true;  // never reached: the thread stays parked until the process ends
  }).detach();
  EXPECT_TRUE(testsupport::PollUntil([] { return ForcedEnds(ForcedEndReason::DisplayBroken) == 1; },
                                     std::chrono::seconds(60)));
  EXPECT_TRUE(DisplayLost());
  EXPECT_TRUE(SessionEnding());
  EXPECT_FALSE(returned.load());
}

// A handler of the test's own, to tell that the earlier handling comes back.
std::atomic<int> ownHandlerCalls{0};
void OwnHandler(int) { ownHandlerCalls.fetch_add(1); }

TEST(EndSignalHandling, TheEarlierHandlingComesBackWhenThePlatformEnds) {
  struct sigaction own{};
  own.sa_handler = &OwnHandler;
  sigemptyset(&own.sa_mask);
  struct sigaction before{};
  ASSERT_EQ(sigaction(SIGHUP, &own, &before), 0);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  unsetenv("MORV_AUTOMATION");
  ASSERT_TRUE(InitPlatform());
  struct sigaction watched{};
  ASSERT_EQ(sigaction(SIGHUP, nullptr, &watched), 0);
  EXPECT_NE(watched.sa_handler, &OwnHandler) << "the platform catches the signal while it runs";
  ShutdownPlatform();
  struct sigaction after{};
  ASSERT_EQ(sigaction(SIGHUP, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, &OwnHandler);
  ASSERT_EQ(raise(SIGHUP), 0);
  EXPECT_EQ(ownHandlerCalls.load(), 1);
  (void)sigaction(SIGHUP, &before, nullptr);
}

// The program keeps the end signals caught until it exits: once the platform has ended, a signal still
// ends nothing by the default action (and with no end watcher running, nothing else ends the process).
TEST(EndSignalHandlingDeathTest, TheProgramKeepsCatchingTheSignalsUntilItExits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        unsetenv("MORV_AUTOMATION");
        CatchEndSignalsUntilExit();
        if (!InitPlatform()) std::_Exit(3);
        ShutdownPlatform();
        for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) (void)raise(signalNumber);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
