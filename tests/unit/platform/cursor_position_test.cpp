// The pointer's position over a window in its picture's pixels, and a script moving it there, which only
// the window that has the input may do; and the icons a window shows.
#include "platform/cursor_position.h"

#include <gtest/gtest.h>

#include "platform/icon.h"
#include "platform/input.h"
#include "unit/platform/window_test_fixture.h"

namespace platform {
namespace {

using testing_support::ReceivedMessages;
using testing_support::RecordingClass;
using testing_support::RecordingProcedure;
using testing_support::UiTest;

// Adds a queue-draining helper to UiTest, so that mouse moves queued by SetCursorPos reach the
// recording procedure before Only() filters the record.
class CursorPositionTest : public UiTest {
 protected:
  // Dispatches what is queued now.
  static void DispatchQueued() {
    // Stops at the first empty peek, and also handles messages that were queued while earlier ones
    // were being dispatched.
    Message message;
    while (PeekMessage(message)) DispatchMessage(message);
  }
};

TEST_F(CursorPositionTest, TheWindowWithTheInputGetsThePointerAndItsMove) {
  const WindowHandle window = MakeWindow();
  Point point;
  // A new window has no pointer position until a script or the player sets one, so the read fails.
  EXPECT_FALSE(GetCursorPos(window, point)) << "headless, no mouse input has reached the window";

  // The only window just made holds the input, so the move is allowed; the position is stored and
  // a mouse move is queued.
  ASSERT_TRUE(SetCursorPos(window, Point{12, 34}));
  ASSERT_TRUE(GetCursorPos(window, point));
  EXPECT_EQ(point.x, 12);
  EXPECT_EQ(point.y, 34);
  // The move is queued rather than sent, so it shows up in the record only after dispatching.
  DispatchQueued();
  const auto moves = Only({WmMouseMove});
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].window, window);
  // The lParam packs 12,34 the same way MakePointLParam does, so the window cannot tell this move
  // from a player's.
  EXPECT_EQ(moves[0].lParam, MakePointLParam(12, 34)) << "the window sees the move as from the player";

  // A player move delivered through DeliverInput overwrites the script's position, so the read
  // gives 300,7 instead of 12,34.
  InputEvent playerMove;
  playerMove.kind = InputKind::MouseMove;
  playerMove.window = window;
  playerMove.x = 300;
  playerMove.y = 7;
  DeliverInput(playerMove);
  ASSERT_TRUE(GetCursorPos(window, point));
  EXPECT_EQ(point.x, 300);
  EXPECT_EQ(point.y, 7);
}

TEST_F(CursorPositionTest, AWindowWithoutTheInputMovesNothing) {
  const WindowHandle back = MakeWindow();
  // Succeeds because back is still the only window and holds the input.
  ASSERT_TRUE(SetCursorPos(back, Point{5, 6}));
  const WindowHandle front = MakeWindow();  // shown last: it has the input now
  DispatchQueued();
  // Clearing after the dispatch means the later check for moves can see only what the refused call
  // might have queued.
  ReceivedMessages().clear();
  // Refused because front, made last, took the input; the stored 5,6 stays and no move is queued.
  EXPECT_FALSE(SetCursorPos(back, Point{50, 60}));
  Point point;
  ASSERT_TRUE(GetCursorPos(back, point));
  EXPECT_EQ(point.x, 5) << "the pointer stayed";
  DispatchQueued();
  EXPECT_TRUE(Only({WmMouseMove}).empty());
  // Holding the input does not give front a position, because the pointer was never over it.
  EXPECT_FALSE(GetCursorPos(front, point)) << "the pointer was last over the other window";
  EXPECT_TRUE(SetCursorPos(front, Point{1, 2}));

  ASSERT_TRUE(DestroyWindow(front));
  EXPECT_FALSE(SetCursorPos(front, Point{1, 2})) << "a window that is gone";
}

TEST_F(CursorPositionTest, AWindowShowsItsClassIconUntilWmSetIconReplacesIt) {
  // Static, so the addresses outlive the window; GetWindowIcon is compared by address, not by
  // pixels.
  static const Icon classIcon{2, 1, {0xFF112233u, 0xFF445566u}};
  static const Icon smallIcon{1, 1, {0xFF778899u}};
  ASSERT_TRUE(RegisterWindowClass(WindowClass{"IconWindow", RecordingProcedure, 0, nullptr, &classIcon}));
  const WindowHandle window = CreateWindow("IconWindow", "", WsVisible, 0, 0, 64, 48, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetWindowIcon(window, IconBig), &classIcon);
  EXPECT_EQ(GetWindowIcon(window, IconSmall), nullptr);
  EXPECT_EQ(GetWindowIcon(MakeWindow(), IconBig), nullptr) << "a class without an icon";

  // Through DefWindowProc, WmSetIcon takes the slot in wParam and the new icon in lParam and
  // returns the icon it replaced; the small slot was empty, so 0 comes back.
  EXPECT_EQ(DefWindowProc(window, WmSetIcon, IconSmall, reinterpret_cast<LParam>(&smallIcon)), 0)
      << "there was no small icon";
  EXPECT_EQ(GetWindowIcon(window, IconSmall), &smallIcon);
  // An lParam of 0 empties the big slot, and the class icon it held is returned.
  EXPECT_EQ(DefWindowProc(window, WmSetIcon, IconBig, 0), reinterpret_cast<LParam>(&classIcon))
      << "the icon replaced comes back";
  EXPECT_EQ(GetWindowIcon(window, IconBig), nullptr) << "no icon";
  // An unknown slot number changes nothing and returns 0, which the next check confirms.
  EXPECT_EQ(DefWindowProc(window, WmSetIcon, 7, reinterpret_cast<LParam>(&smallIcon)), 0) << "no such kind";
  EXPECT_EQ(GetWindowIcon(window, IconSmall), &smallIcon);
  ASSERT_TRUE(DestroyWindow(window));
  // A destroyed window's handle finds no icon.
  EXPECT_EQ(GetWindowIcon(window, IconSmall), nullptr);
}

}  // namespace
}  // namespace platform
