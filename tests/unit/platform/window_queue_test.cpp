// The UI thread's queue: sent messages across threads, posted order, the quit, timers, window life.
#include <atomic>
#include <thread>

#include "platform/window.h"
#include "window_test_fixture.h"

namespace platform {
namespace {

using testing_support::ReceivedMessages;
using testing_support::UiTest;

// Adds nothing to UiTest. The queue tests mostly use hidden windows (style 0), so no input is
// routed to them.
class WindowQueueTest : public UiTest {};

// The sender's SendMessage waits until this loop dispatches the message. The recording procedure
// answers 4×10+2 = 42. The sender then posts quit code 5, so the loop ends with the quit message
// in message.
TEST_F(WindowQueueTest, SendFromAnotherThreadBlocksUntilTheUiThreadHandlesIt) {
  const WindowHandle window = MakeWindow(0);
  std::atomic<bool> returned{false};
  LResult result = 0;
  std::thread sender([&] {
    result = SendMessage(window, WmApp + 1, 4, 2);
    returned = true;
    PostQuitMessage(5);
  });
  // The sender cannot have returned before the UI thread pumps: the procedure sees it still waiting.
  Message message;
  while (GetMessage(message)) DispatchMessage(message);
  // The join comes before reading result and returned, because the sender thread writes them.
  sender.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(message.wParam, 5u);
  const auto sent = Only({WmApp + 1});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].onUiThread);
}

// On the UI thread, no loop is needed: the procedure runs inside the call and answers 3×10+1 = 31.
TEST_F(WindowQueueTest, SendOnTheUiThreadCallsTheProcedureDirectly) {
  const WindowHandle window = MakeWindow(0);
  EXPECT_EQ(SendMessage(window, WmApp + 1, 3, 1), 31);
  EXPECT_EQ(Only({WmApp + 1}).size(), 1u);
}

// Once GetMessage has returned false, the loop is over. A cross-thread send then returns 0 without
// waiting, a post fails, and the procedure never sees either message.
TEST_F(WindowQueueTest, SendAfterTheLoopEndedReturnsZeroAtOnce) {
  const WindowHandle window = MakeWindow(0);
  PostQuitMessage(0);
  Message message;
  EXPECT_FALSE(GetMessage(message));
  LResult result = -1;
  bool posted = true;
  std::thread sender([&] {
    result = SendMessage(window, WmApp + 1, 4, 2);
    posted = PostMessage(window, WmApp + 2, 0, 0);
  });
  sender.join();
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(posted);
  EXPECT_TRUE(Only({WmApp + 1}).empty());
}

// After shutdown, a send from another thread returns 0. The test starts the platform again because
// TearDown shuts it down once more.
TEST_F(WindowQueueTest, SendAfterShutdownReturnsZero) {
  const WindowHandle window = MakeWindow(0);
  ShutdownPlatform();
  LResult result = -1;
  std::thread sender([&] { result = SendMessage(window, WmApp + 1, 4, 2); });
  sender.join();
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(InitPlatform());  // for TearDown
}

// The sender may or may not have queued its message before the shutdown. Either way it must be
// released with 0, and the message is never delivered.
TEST_F(WindowQueueTest, SenderWaitingWhenThePlatformShutsDownIsReleasedWithZero) {
  const WindowHandle window = MakeWindow(0);
  LResult result = -1;
  std::thread sender([&] { result = SendMessage(window, WmApp + 1, 4, 2); });
  // Whether the message was already queued or comes later, nobody serves it any more.
  ShutdownPlatform();
  sender.join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(Only({WmApp + 1}).empty());
  ASSERT_TRUE(InitPlatform());  // for TearDown
}

// A send to a destroyed window returns 0 both across threads and directly on the UI thread.
TEST_F(WindowQueueTest, SendToADestroyedWindowReturnsZero) {
  const WindowHandle window = MakeWindow(0);
  ASSERT_TRUE(DestroyWindow(window));
  LResult result = -1;
  std::thread sender([&] { result = SendMessage(window, WmApp + 1, 4, 2); });
  sender.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(SendMessage(window, WmApp + 1, 4, 2), 0);
}

// The message posted from another thread after PostQuitMessage is still delivered before the quit
// ends the loop. RunLoop returns the quit's wParam, 7, and the wParams 1, 2, 3 confirm the posting
// order.
TEST_F(WindowQueueTest, PostedMessagesComeInOrderAndTheQuitLast) {
  const WindowHandle window = MakeWindow(0);
  ASSERT_TRUE(PostMessage(window, WmApp + 10, 1, 0));
  ASSERT_TRUE(PostMessage(window, WmApp + 11, 2, 0));
  PostQuitMessage(7);
  std::thread poster([&] { ASSERT_TRUE(PostMessage(window, WmApp + 12, 3, 0)); });
  poster.join();
  EXPECT_EQ(RunLoop(), 7);
  const auto posted = Only({WmApp + 10, WmApp + 11, WmApp + 12});
  ASSERT_EQ(posted.size(), 3u);
  for (size_t i = 0; i < posted.size(); ++i) {
    EXPECT_EQ(posted[i].message, WmApp + 10 + i);
    EXPECT_EQ(posted[i].wParam, i + 1);
  }
  // The loop has ended: GetMessage keeps answering with the quit instead of waiting.
  Message message;
  EXPECT_FALSE(GetMessage(message));
  EXPECT_EQ(message.message, WmQuit);
  EXPECT_EQ(message.wParam, 7u);
}

// PeekMessage takes the posted message, then reports false while only the quit remains. The quit
// is left for GetMessage, which returns false with code 3.
TEST_F(WindowQueueTest, PeekLeavesTheQuitForGetMessage) {
  const WindowHandle window = MakeWindow(0);
  ASSERT_TRUE(PostMessage(window, WmApp + 10, 0, 0));
  PostQuitMessage(3);
  Message message;
  ASSERT_TRUE(PeekMessage(message));
  EXPECT_EQ(message.message, WmApp + 10);
  EXPECT_FALSE(PeekMessage(message));
  EXPECT_FALSE(GetMessage(message));
  EXPECT_EQ(message.wParam, 3u);
}

// Destroying a window drops the messages already queued for it, and a later post to it fails. Only
// the kept window's message is dispatched.
TEST_F(WindowQueueTest, MessagesPostedToADestroyedWindowAreDropped) {
  const WindowHandle kept = MakeWindow(0);
  const WindowHandle gone = MakeWindow(0);
  ASSERT_TRUE(PostMessage(gone, WmApp + 10, 0, 0));
  ASSERT_TRUE(PostMessage(kept, WmApp + 11, 0, 0));
  ASSERT_TRUE(DestroyWindow(gone));
  EXPECT_FALSE(PostMessage(gone, WmApp + 12, 0, 0));
  PostQuitMessage(0);
  RunLoop();
  const auto posted = Only({WmApp + 10, WmApp + 11, WmApp + 12});
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].window, kept);
}

// SetUp cleared the record, so WmCreate being the only entry shows it was delivered inside
// CreateWindow. A second DestroyWindow on the same handle fails.
TEST_F(WindowQueueTest, CreateDeliversWmCreateBeforeReturningAndDestroyDeliversWmDestroy) {
  const WindowHandle window = MakeWindow(0);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(ReceivedMessages().size(), 1u);
  EXPECT_EQ(ReceivedMessages()[0].message, WmCreate);
  EXPECT_EQ(ReceivedMessages()[0].window, window);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(ReceivedMessages().back().message, WmDestroy);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(DestroyWindow(window));
}

// Destroying the parent delivers two WmDestroy messages, one for the parent and one for its child.
TEST_F(WindowQueueTest, ChildrenAreDestroyedWithTheirParent) {
  const WindowHandle parent = MakeWindow(0);
  const WindowHandle child = CreateWindow(testing_support::RecordingClass, "", WsChild, 0, 0, 10, 10, parent);
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(DestroyWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(Only({WmDestroy}).size(), 2u);
}

// Answering -1 to WmCreate makes CreateWindow fail and return null.
LResult RefusingProcedure(WindowHandle, uint32_t message, WParam, LParam) { return message == WmCreate ? -1 : 0; }

TEST_F(WindowQueueTest, CreateFailsForAnUnknownClassOrARefusingProcedure) {
  EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 10, 10, nullptr), nullptr);
  ASSERT_TRUE(RegisterWindowClass(WindowClass{"Refusing", RefusingProcedure, 0}));
  EXPECT_EQ(CreateWindow("Refusing", "", 0, 0, 0, 10, 10, nullptr), nullptr);
  // A class name can be registered only once.
  EXPECT_FALSE(RegisterWindowClass(WindowClass{"Refusing", RefusingProcedure, 0}));  // registered once
}

// A CreateWindow call from another thread runs on the UI thread, so it completes only while
// RunLoop pumps. The quit is posted after it returns, which ends the loop.
TEST_F(WindowQueueTest, CreateFromAnotherThreadRunsOnTheUiThread) {
  WindowHandle window = nullptr;
  std::thread creator([&] {
    window = CreateWindow(testing_support::RecordingClass, "", 0, 0, 0, 10, 10, nullptr);
    PostQuitMessage(0);
  });
  RunLoop();
  creator.join();
  ASSERT_NE(window, nullptr);
  const auto created = Only({WmCreate});
  ASSERT_EQ(created.size(), 1u);
  EXPECT_TRUE(created[0].onUiThread);
}

TEST_F(WindowQueueTest, WindowPropertiesReadBack) {
  // The client rect starts at 0,0 and takes the window's size, both at creation and after
  // SetWindowPosition. ShowWindow returns whether the window was visible before the call.
  const WindowHandle window = MakeWindow(0, 800, 600);
  Rect rect;
  ASSERT_TRUE(GetClientRect(window, rect));
  EXPECT_EQ(rect.right, 800);
  EXPECT_EQ(rect.bottom, 600);
  ASSERT_TRUE(SetWindowPosition(window, 10, 20, 320, 240));
  ASSERT_TRUE(GetClientRect(window, rect));
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.right, 320);
  EXPECT_EQ(rect.bottom, 240);
  int data = 0;
  SetWindowUserData(window, &data);
  EXPECT_EQ(GetWindowUserData(window), &data);
  EXPECT_TRUE(SetWindowTitle(window, "タイトル"));
  EXPECT_FALSE(ShowWindow(window, SwShow));  // was hidden
  EXPECT_TRUE(ShowWindow(window, SwHide));   // was shown
}

// The 10 ms timer wakes GetMessage with WmTimer and the timer's id in wParam. Killing the timer a
// second time fails, and setting a timer on a null window fails.
TEST_F(WindowQueueTest, TimerDeliversWmTimerWithItsId) {
  const WindowHandle window = MakeWindow(0);
  ASSERT_TRUE(SetTimer(window, 77, 10));
  Message message;
  ASSERT_TRUE(GetMessage(message));
  EXPECT_EQ(message.window, window);
  EXPECT_EQ(message.message, WmTimer);
  EXPECT_EQ(message.wParam, 77u);
  EXPECT_TRUE(KillTimer(window, 77));
  EXPECT_FALSE(KillTimer(window, 77));
  EXPECT_FALSE(SetTimer(nullptr, 1, 10));
}

// The default procedure answers WmClose by destroying the window.
TEST_F(WindowQueueTest, DefaultProcedureDestroysOnClose) {
  const WindowHandle window = MakeWindow(0);
  DefWindowProc(window, WmClose, 0, 0);
  EXPECT_FALSE(IsWindow(window));
}

// Both sizes are positive even under the dummy video driver that the fixture selects.
TEST_F(WindowQueueTest, ScreenSizeComesFromTheDesktop) {
  EXPECT_GT(ScreenWidth(), 0);
  EXPECT_GT(ScreenHeight(), 0);
}

}  // namespace
}  // namespace platform
