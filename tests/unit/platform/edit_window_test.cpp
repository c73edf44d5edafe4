// The edit control as a child window: typed text and keys reach it while it has the focus, clicks inside
// it place its caret and never reach the parent, and its text is drawn into every picture presented to
// the parent (the snapshot's picture) until it goes.
#include "platform/edit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/automation_runner.h"
#include "platform/automation_script.h"
#include "platform/edit_composition.h"
#include "platform/input.h"
#include "platform/present.h"
#include "platform/present_store.h"
#include "window_test_fixture.h"

namespace platform {
namespace {

using testing_support::ReceivedMessages;
using testing_support::UiTest;

constexpr int Width = 320;
constexpr int Height = 240;
constexpr Rect BoxArea{40, 100, 240, 124};
// The parent's picture is all this colour, so any pixel of another colour was drawn by the
// control.
constexpr uint32_t White = 0xFFFFFF;

class EditWindowTest : public UiTest {
 protected:
  // The parent presents an all-white picture first, so that later presentations carry only the
  // control's drawing on top. The font height matches the box's 24 pixels.
  void SetUp() override {
    UiTest::SetUp();
    parent = MakeWindow(WsVisible, Width, Height);
    ASSERT_NE(parent, nullptr);
    const std::vector<uint32_t> white(static_cast<size_t>(Width) * Height, White);
    PresentFrame(parent, white.data(), Width, Height, Width * 4);
    edit = CreateWindow(EditClassName, "", WsChild | WsVisible, BoxArea.left, BoxArea.top,
                        BoxArea.right - BoxArea.left, BoxArea.bottom - BoxArea.top, parent);
    ASSERT_NE(edit, nullptr);
    FontSpec font;
    font.height = BoxArea.bottom - BoxArea.top;
    (void)SendMessage(edit, WmSetFont, reinterpret_cast<WParam>(&font), 0);
    (void)SendMessage(edit, EmSetColours, 0x000000, 0xFFFFFF);
  }

  std::string Text() const {
    std::string text;
    // A failed read fails the test and returns an empty string.
    EXPECT_TRUE(GetWindowText(edit, text));
    return text;
  }

  // Pixels of the last presented picture inside (or, with inside false, outside) the box that are not white.
  static int Inked(bool inside) {
    std::shared_ptr<const Frame> frame = LastPresentedFrame();
    // -1 stands for no presented picture, so a missing picture cannot pass as zero inked pixels.
    if (frame == nullptr) return -1;
    int count = 0;
    for (int y = 0; y < frame->height; ++y)
      for (int x = 0; x < frame->width; ++x) {
        const bool in = x >= BoxArea.left && x < BoxArea.right && y >= BoxArea.top && y < BoxArea.bottom;
        // The top byte of each pixel is masked off, so only the colour is compared.
        if (in == inside && (frame->pixels[static_cast<size_t>(y) * frame->width + x] & 0xFFFFFF) != White) ++count;
      }
    return count;
  }

  WindowHandle parent = nullptr;
  WindowHandle edit = nullptr;
};

TEST_F(EditWindowTest, TypingAndKeysReachTheFocusedControlAndItsTextIsInThePicture) {
  EXPECT_EQ(Inked(true), 0) << "an empty control without the focus draws nothing";
  (void)SetFocus(edit);
  EXPECT_GT(Inked(true), 0) << "the caret shows";
  const int caretOnly = Inked(true);
  // Traced: "Ab", Left puts the caret at 1, X gives "AXb", Home moves to 0, and Delete removes the
  // A, leaving "Xb".
  RunScript("type Ab\nkey Left\ntype X\nkey Home\nkey Delete\nclose\n");
  EXPECT_EQ(Text(), "Xb");
  EXPECT_GT(Inked(true), caretOnly) << "the text is drawn into the presented picture";
  EXPECT_EQ(Inked(false), 0) << "nothing is drawn outside the control";
  for (const auto& received : ReceivedMessages())
    EXPECT_NE(received.message, WmChar) << "the parent does not get the typed text";

  EXPECT_TRUE(DestroyWindow(edit));
  EXPECT_EQ(Inked(true), 0) << "the picture is shown again without the control";
}

TEST_F(EditWindowTest, AClickInsideMovesTheCaretAndStaysWithTheControl) {
  (void)SetFocus(nullptr);
  // (100,110) and (41,110) lie inside the box, which spans x 40 to 239 and y 100 to 123, while
  // (10,10) lies outside. The click at x 41, one pixel inside the left edge, puts the caret before
  // "b".
  RunScript("click 100 110\ntype bc\nclick 41 110\ntype a\nclick 10 10\nclose\n");
  EXPECT_EQ(Text(), "abc") << "the first click gave the control the focus, the second put the caret first";
  std::vector<testing_support::Received> clicks = Only({WmLButtonDown});
  ASSERT_EQ(clicks.size(), 1u) << "only the click outside the control reached the parent";
  // MakePointLParam packs the click's coordinates the same way the parent received them.
  EXPECT_EQ(clicks[0].lParam, MakePointLParam(10, 10));
  EXPECT_EQ(GetFocus(), edit) << "a click on the parent leaves the focus where it was";
}

TEST_F(EditWindowTest, ShiftSelectsAndTypingReplacesTheSelection) {
  (void)SetFocus(edit);
  // With the caret after "hello", two Lefts with Shift held select "lo", and typing p replaces it,
  // giving "help" with the caret at 4.
  RunScript("type hello\nkey-down Shift\nkey Left\nkey Left\nkey-up Shift\ntype p\nclose\n");
  EXPECT_EQ(Text(), "help");
  // Both start at 9 so that the check shows EmGetSel wrote them.
  uint32_t start = 9;
  uint32_t end = 9;
  (void)SendMessage(edit, EmGetSel, reinterpret_cast<WParam>(&start), reinterpret_cast<LParam>(&end));
  EXPECT_EQ(start, 4u);
  EXPECT_EQ(end, 4u);
}

TEST_F(EditWindowTest, TextThatWouldNotFitIsRefused) {
  (void)SetFocus(edit);
  // 100 letters of the 24-pixel font do not fit in the 200-pixel box.
  RunScript("type " + std::string(100, 'M') + "\nclose\n");
  const std::string text = Text();
  EXPECT_GT(text.size(), 5u);
  EXPECT_LT(text.size(), 100u) << "the control does not scroll: what does not fit is not taken";
  EXPECT_TRUE(SetWindowText(edit, std::string(100, 'M')));
  EXPECT_EQ(Text().size(), 100u) << "a text set from outside is kept whole";
}

TEST_F(EditWindowTest, AnInputMethodsCompositionShowsAtTheCaretWithoutBecomingText) {
  (void)SetFocus(edit);
  EXPECT_TRUE(SetWindowText(edit, "a"));
  const int before = Inked(true);
  ShowEditComposition("\xE3\x81\x8B\xE3\x81\xAA");  // "かな" being composed
  EXPECT_GT(Inked(true), before);
  EXPECT_EQ(Text(), "a");
  ShowEditComposition("");
  // The count is back to the caret and "a" alone.
  EXPECT_EQ(Inked(true), before) << "a composition given up leaves nothing behind";
  (void)SetFocus(nullptr);
  ShowEditComposition("\xE3\x81\x8B");
  EXPECT_LT(Inked(true), before) << "without the focus there is no caret and no composition";
}

TEST_F(EditWindowTest, KeysGoToTheParentWhenTheControlHasNoFocus) {
  (void)SetFocus(edit);
  (void)SetFocus(nullptr);
  EXPECT_EQ(Only({WmKillFocus}).size(), 0u) << "the recording parent is not told about its child's focus";
  RunScript("type q\nkey Q\nclose\n");
  EXPECT_EQ(Text(), "");
  EXPECT_FALSE(Only({WmChar}).empty());
  EXPECT_FALSE(Only({WmKeyDown}).empty());
}

}  // namespace
}  // namespace platform
