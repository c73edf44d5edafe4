// Shared cursors: loading from memory, the shown cursor and its animation steps, the class cursor that a
// window shows when the mouse moves over it, and freeing a cursor when its last handle goes.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/cursor.h"
#include "platform/input.h"
#include "support/cursor_writer.h"
#include "window_test_fixture.h"

namespace platform {
namespace {

using testing_support::UiTest;
using testsupport::AnimatedCursorParts;
using testsupport::CursorPicture;
using testsupport::FilledPixels;
using testsupport::WriteAnimatedCursorFile;
using testsupport::WriteCursorFile;

// Builds one 8x8 picture with its hotspot x at 3; it is used on its own as a still cursor and
// twice as the frames of an animated one.
std::vector<uint8_t> StillCursorFile() {
  CursorPicture picture;
  picture.width = picture.height = 8;
  picture.hotspotX = 3;
  picture.pixels = FilledPixels(8, 8, 0xFF112233);
  return WriteCursorFile({picture});
}

TEST(CursorLoading, TellsAnimatedFromStillFilesAndRefusesOthers) {
  // The loader works out the kind of file from its content, since both calls below use the same
  // function.
  const CursorHandle still = LoadCursorFromMemory(StillCursorFile());
  ASSERT_NE(still, nullptr);
  EXPECT_FALSE(still->IsAnimated());
  // The hotspot written as 3 comes back, which shows the image header was read and not only the
  // pixels.
  EXPECT_EQ(still->Frames().images.at(0).hotspotX, 3);

  AnimatedCursorParts parts;
  parts.frames = {StillCursorFile(), StillCursorFile()};
  const CursorHandle animated = LoadCursorFromMemory(WriteAnimatedCursorFile(parts));
  ASSERT_NE(animated, nullptr);
  EXPECT_TRUE(animated->IsAnimated());
  // Each load gets its own Serial, so two different cursors never compare equal by it.
  EXPECT_NE(animated->Serial(), still->Serial());

  const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'c', 'u', 'r', 's', 'o', 'r'};
  // Text that is not a cursor and empty input both give nullptr rather than a cursor.
  EXPECT_EQ(LoadCursorFromMemory(text), nullptr);
  EXPECT_EQ(LoadCursorFromMemory({}), nullptr);
}

TEST(CursorSteps, FollowTheStepTimesRoundAndRound) {
  CursorFrames frames;
  // Each step is a frame and its time in ms; one full cycle is 100+50+250 = 400 ms.
  frames.steps = {{0, 100}, {1, 50}, {0, 250}};
  struct Case {
    uint64_t elapsed;
    size_t step;
    uint64_t toNext;
  };
  // At 399 ms the third step (150 to 400) has 1 ms left; 400 wraps to step 0 with 100 left; 400120
  // is 1000 whole cycles plus 120, which falls 20 ms into step 1 (100 to 150), leaving 30.
  const Case cases[] = {{0, 0, 100},  {99, 0, 1},   {100, 1, 50},  {149, 1, 1},
                        {150, 2, 250}, {399, 2, 1}, {400, 0, 100}, {400 * 1000 + 120, 1, 30}};
  for (const Case& test : cases) {
    uint64_t toNext = 0;
    EXPECT_EQ(CursorStepAt(frames, test.elapsed, toNext), test.step) << test.elapsed << " ms";
    EXPECT_EQ(toNext, test.toNext) << test.elapsed << " ms";
  }
  CursorFrames still;
  uint64_t toNext = 7;
  // With no steps the answer is step 0, and toNext is overwritten from 7 to 0.
  EXPECT_EQ(CursorStepAt(still, 5000, toNext), 0u);
  EXPECT_EQ(toNext, 0u) << "a still cursor has no next step";
}

class ShownCursorTest : public UiTest {
 protected:
  // Clears the shown cursor, so the one a test sets is not still held when the next test starts.
  void TearDown() override {
    SetCursor(nullptr);
    UiTest::TearDown();
  }
};

TEST_F(ShownCursorTest, SetCursorReturnsThePreviousOneAndTheLastHandleFreesIt) {
  CursorHandle cursor = LoadCursorFromMemory(StillCursorFile());
  // The weak_ptr watches the cursor's lifetime without keeping it alive.
  const std::weak_ptr<const Cursor> watch = cursor;
  EXPECT_EQ(SetCursor(cursor), nullptr);
  EXPECT_EQ(GetCursor(), cursor);
  // After the local handle is dropped, the copy held as the shown cursor keeps it alive.
  cursor.reset();
  EXPECT_FALSE(watch.expired()) << "the shown cursor is held";
  // The returned previous cursor is a temporary, the last holder, so the cursor is freed at the
  // end of this statement.
  EXPECT_EQ(SetCursor(nullptr).get(), watch.lock().get());
  EXPECT_TRUE(watch.expired()) << "nothing holds it any more";
}

TEST_F(ShownCursorTest, ACursorSetOnAnotherThreadIsShownAndFreedThere) {
  std::weak_ptr<const Cursor> watch;
  // The shown cursor is set from a thread that is not the UI thread, and the main thread's
  // GetCursor still sees it.
  std::thread other([&] {
    CursorHandle cursor = LoadCursorFromMemory(StillCursorFile());
    watch = cursor;
    SetCursor(std::move(cursor));
  });
  other.join();
  EXPECT_EQ(GetCursor().get(), watch.lock().get());
  // Replacing it from a third thread drops the returned previous cursor there, which frees it.
  std::thread replace([] { SetCursor(nullptr); });
  replace.join();
  EXPECT_TRUE(watch.expired());
  Message message;
  // Setting cursors from other threads leaves nothing queued for the UI thread.
  EXPECT_FALSE(PeekMessage(message)) << "the UI thread's turn passes without anything to do";
}

// Records the message and leaves WmSetCursor to the default handling.
LResult CursorWindowProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  testing_support::RecordingProcedure(window, message, wParam, lParam);
  // Every other message gets 0; only WmSetCursor reaches DefWindowProc, which shows the class
  // cursor.
  return message == WmSetCursor ? DefWindowProc(window, message, wParam, lParam) : 0;
}

TEST_F(ShownCursorTest, AMouseMoveShowsTheCursorOfTheWindowsClass) {
  CursorHandle cursor = LoadCursorFromMemory(StillCursorFile());
  // Only CursorWindow's class has a cursor; ArrowWindow's class has none.
  ASSERT_TRUE(RegisterWindowClass(WindowClass{"CursorWindow", CursorWindowProcedure, 0, cursor}));
  ASSERT_TRUE(RegisterWindowClass(WindowClass{"ArrowWindow", CursorWindowProcedure, 0, nullptr}));
  const WindowHandle owned = CreateWindow("CursorWindow", "cursor", WsVisible, 0, 0, 64, 64, nullptr);
  const WindowHandle plain = CreateWindow("ArrowWindow", "arrow", WsVisible, 0, 0, 64, 64, nullptr);
  ASSERT_NE(owned, nullptr);
  ASSERT_NE(plain, nullptr);

  // Moves to 5,6 over the window and drains the queue, so WmSetCursor and WmMouseMove are handled
  // before GetCursor is checked.
  const auto moveOver = [](WindowHandle window) {
    InputEvent move;
    move.kind = InputKind::MouseMove;
    move.window = window;
    move.x = 5;
    move.y = 6;
    DeliverInput(move);
    Message message;
    while (PeekMessage(message)) DispatchMessage(message);
  };
  moveOver(owned);
  EXPECT_EQ(GetCursor(), cursor);
  moveOver(plain);
  EXPECT_EQ(GetCursor(), nullptr) << "a class without a cursor shows the arrow";

  // The window is asked over its client area before it sees the move.
  const auto asked = Only({WmSetCursor, WmMouseMove});
  // Two moves, each giving one WmSetCursor followed by one WmMouseMove.
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].message, WmSetCursor);
  EXPECT_EQ(asked[0].window, owned);
  EXPECT_EQ(asked[0].wParam, reinterpret_cast<WParam>(owned));
  // The high 16 bits carry the message that caused the ask and the low bits carry the hit-test
  // code, here HtClient.
  EXPECT_EQ(asked[0].lParam, static_cast<LParam>((uint32_t{WmMouseMove} << 16) | HtClient));
  EXPECT_EQ(asked[1].message, WmMouseMove);
}

}  // namespace
}  // namespace platform
