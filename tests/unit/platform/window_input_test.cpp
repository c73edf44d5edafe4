// Input on its way to window procedures: injected by the automation, as Win32 messages with their
// wParam/lParam layouts, to the window shown last.
#include <string>
#include <vector>

#include "platform/automation_runner.h"
#include "platform/automation_script.h"
#include "platform/codepage.h"
#include "platform/sdl_window.h"
#include "platform/ui_state.h"
#include <SDL.h>
#include "window_test_fixture.h"

namespace platform {
namespace {

using testing_support::ReceivedMessages;
using testing_support::UiTest;

// Packs a client point into an lParam the Win32 way: x in the low 16 bits and y in the high 16
// bits. Each value is first cut to 16 bits, so negative values become two's-complement words. For
// example, Point(100, 200) is 0x00C80064, and Point(-5, -6) is 0xFFFAFFFB.
constexpr LParam Point(int x, int y) {
  return static_cast<LParam>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
}

class WindowInputTest : public UiTest {
 protected:
  // The input messages received, without the window's life messages.
  static std::vector<testing_support::Received> Input() {
    // Only keeps the recorded messages whose number is in this list, in the order they arrived.
    // Messages such as WmCreate drop out, so the cases can compare position by position. WmClose
    // stays in because every injected script ends with it.
    return Only({WmMouseMove, WmLButtonDown, WmLButtonUp, WmLButtonDblClk, WmRButtonDown, WmRButtonUp,
                 WmMButtonDown, WmMButtonUp, WmMouseWheel, WmKeyDown, WmKeyUp, WmSysKeyDown, WmSysKeyUp, WmChar,
                 WmClose});
  }
};

// One message as the window procedure should receive it. The window is not stored here because
// every case expects the single visible window.
struct Expected {
  uint32_t message;
  WParam wParam;
  LParam lParam;
};

// The name becomes the instance name through the instantiation lambda and labels each failure
// message. The script holds only the case's commands; the test appends the closing line itself.
struct InputCase {
  const char* name;
  const char* script;
  std::vector<Expected> messages;
};

class InjectedInputTest : public WindowInputTest, public ::testing::WithParamInterface<InputCase> {};

// Appending "close" makes the recording procedure post the quit when WmClose arrives, which ends
// the loop inside RunScript. So the received list must be the case's messages followed by exactly
// one WmClose.
TEST_P(InjectedInputTest, ReachesTheWindowAsWin32Messages) {
  const InputCase& input = GetParam();
  const WindowHandle window = MakeWindow();
  ASSERT_NE(window, nullptr);
  RunScript(std::string(input.script) + "\nclose\n");
  const auto received = Input();
  // The size check comes first because it is an ASSERT: a mismatch stops the test before the
  // indexed loop below can read past either vector.
  ASSERT_EQ(received.size(), input.messages.size() + 1) << input.name;
  for (size_t i = 0; i < input.messages.size(); ++i) {
    // Every injected message must reach the one visible window that MakeWindow created.
    EXPECT_EQ(received[i].window, window) << input.name << " #" << i;
    EXPECT_EQ(received[i].message, input.messages[i].message) << input.name << " #" << i;
    EXPECT_EQ(received[i].wParam, input.messages[i].wParam) << input.name << " #" << i;
    EXPECT_EQ(received[i].lParam, input.messages[i].lParam) << input.name << " #" << i;
  }
  EXPECT_EQ(received.back().message, WmClose);
}

// These follow the Win32 keystroke lParam layout. A press carries repeat count 1 in bits 0–15. A
// release also sets bit 30 (the key was down) and bit 31 (the key is being released). Bit 24 marks
// an extended key. LParam{1} is shifted to bit 31 so the shift does not run into an int's sign
// bit.
constexpr LParam KeyDownBits = 1;
constexpr LParam KeyUpBits = 1 | (1 << 30) | (LParam{1} << 31);
constexpr LParam Extended = 1 << 24;

// Each case's expected list is traced from the script. A click sends a move only when the pointer
// is not already at the point, so "move 5 6" supplies the only move. The button flag stays in
// wParam for moves while the button is held. Wheel -2 becomes two notches of -120 each (0xFF88 in
// wParam's high word), and wheel 1 becomes +120. While Alt is held, the key messages are system
// keys, and lParam bit 29 is set on every one except Alt's own press.
INSTANTIATE_TEST_SUITE_P(
    Cases, InjectedInputTest,
    ::testing::Values(
        InputCase{"LeftClick",
                  "click 100 200",
                  {{WmMouseMove, 0, Point(100, 200)},
                   {WmLButtonDown, MkLButton, Point(100, 200)},
                   {WmLButtonUp, 0, Point(100, 200)}}},
        InputCase{"RightClickWithoutMoveWhenAlreadyThere",
                  "move 5 6\nclick 5 6 right",
                  {{WmMouseMove, 0, Point(5, 6)},
                   {WmRButtonDown, MkRButton, Point(5, 6)},
                   {WmRButtonUp, 0, Point(5, 6)}}},
        InputCase{"MiddleClickAtNegativeCoordinates",
                  "click -5 -6 middle",
                  {{WmMouseMove, 0, Point(-5, -6)},
                   {WmMButtonDown, MkMButton, Point(-5, -6)},
                   {WmMButtonUp, 0, Point(-5, -6)}}},
        InputCase{"DragHoldsTheButtonFlag",
                  "press 1 1\nmove 2 3\nrelease 4 5",
                  {{WmMouseMove, 0, Point(1, 1)},
                   {WmLButtonDown, MkLButton, Point(1, 1)},
                   {WmMouseMove, MkLButton, Point(2, 3)},
                   {WmMouseMove, MkLButton, Point(4, 5)},
                   {WmLButtonUp, 0, Point(4, 5)}}},
        InputCase{"ShiftAndControlHeldDuringAClick",
                  "key-down Shift\nkey-down Control\nclick 7 8\nkey-up Control\nkey-up Shift",
                  {{WmKeyDown, 0x10, KeyDownBits},
                   {WmKeyDown, 0x11, KeyDownBits},
                   {WmMouseMove, MkShift | MkControl, Point(7, 8)},
                   {WmLButtonDown, MkLButton | MkShift | MkControl, Point(7, 8)},
                   {WmLButtonUp, MkShift | MkControl, Point(7, 8)},
                   {WmKeyUp, 0x11, KeyUpBits},
                   {WmKeyUp, 0x10, KeyUpBits}}},
        InputCase{"WheelNotchesAt120Each",
                  "move 30 40\nwheel -2\nwheel 1",
                  {{WmMouseMove, 0, Point(30, 40)},
                   {WmMouseWheel, WParam{0xFF88} << 16, Point(30, 40)},
                   {WmMouseWheel, WParam{0xFF88} << 16, Point(30, 40)},
                   {WmMouseWheel, WParam{120} << 16, Point(30, 40)}}},
        InputCase{"KeyPressAndRelease",
                  "key Return",
                  {{WmKeyDown, 0x0D, KeyDownBits}, {WmKeyUp, 0x0D, KeyUpBits}}},
        InputCase{"ArrowKeysAreExtended",
                  "key Down",
                  {{WmKeyDown, 0x28, KeyDownBits | Extended}, {WmKeyUp, 0x28, KeyUpBits | Extended}}},
        InputCase{"AltMakesSystemKeys",
                  "key-down Alt\nkey F4\nkey-up Alt",
                  {{WmSysKeyDown, 0x12, KeyDownBits},
                   {WmSysKeyDown, 0x73, KeyDownBits | (1 << 29)},
                   {WmSysKeyUp, 0x73, KeyUpBits | (1 << 29)},
                   {WmSysKeyUp, 0x12, KeyUpBits | (1 << 29)}}},
        InputCase{"TypedAsciiBecomesWmChar", "type Hi!", {{WmChar, 'H', 1}, {WmChar, 'i', 1}, {WmChar, '!', 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// With the Shift_JIS code page selected, one typed character arrives as two WmChar messages: the
// lead byte 0x82 first, then the trail byte 0xA0.
TEST_F(WindowInputTest, TypedJapaneseArrivesAsShiftJisBytes) {
  SelectCodePage(CodePage::ShiftJis);
  MakeWindow();
  RunScript("type あ\nclose\n");
  const auto chars = Only({WmChar});
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].wParam, 0x82u);
  EXPECT_EQ(chars[1].wParam, 0xA0u);
}

// DoubleClickClass is registered with CsDblClks. The second click turns into WmLButtonDblClk even
// though it lands one pixel away from the first.
TEST_F(WindowInputTest, SecondQuickClickIsADoubleClickForWindowsThatAskForIt) {
  MakeWindow(WsVisible, 640, 480, testing_support::DoubleClickClass);
  RunScript("click 10 10\nclick 11 10\nclick 11 10\nclose\n");
  const auto buttons = Only({WmLButtonDown, WmLButtonDblClk});
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0].message, WmLButtonDown);
  EXPECT_EQ(buttons[1].message, WmLButtonDblClk);
  EXPECT_EQ(buttons[2].message, WmLButtonDown);  // a third click starts a new pair
}

// RecordingClass is registered without CsDblClks, so two identical quick clicks stay two plain
// button-downs.
TEST_F(WindowInputTest, WindowsWithoutTheClassStyleGetNoDoubleClick) {
  MakeWindow();
  RunScript("click 10 10\nclick 10 10\nclose\n");
  EXPECT_EQ(Only({WmLButtonDown}).size(), 2u);
  EXPECT_TRUE(Only({WmLButtonDblClk}).empty());
}

// A window created with style 0 stays hidden. The target is the second window, the last one both
// visible and shown; WmClose from the script goes there too.
TEST_F(WindowInputTest, InputGoesToTheVisibleWindowShownLast) {
  MakeWindow();
  const WindowHandle second = MakeWindow();
  MakeWindow(0);  // hidden: never the target
  RunScript("click 1 1\nclose\n");
  for (const auto& received : Only({WmLButtonDown, WmClose})) EXPECT_EQ(received.window, second);
}

// Once the latest target is hidden, the earlier visible window receives the input again, including
// the closing WmClose.
TEST_F(WindowInputTest, HidingTheLastShownWindowPassesInputBack) {
  const WindowHandle first = MakeWindow();
  const WindowHandle second = MakeWindow();
  ShowWindow(second, SwHide);
  RunScript("click 1 1\nclose\n");
  for (const auto& received : Only({WmLButtonDown, WmClose})) EXPECT_EQ(received.window, first);
}

// The child covers only (0,0)–(4,4). SetFocus returns the previous focus window, which is null
// because nothing has taken focus yet. Keys follow the focus to the child, but the click at
// (50,50) falls outside the child and goes to the top window.
TEST_F(WindowInputTest, KeysGoToTheFocusWindowInsideTheTarget) {
  const WindowHandle top = MakeWindow();
  const WindowHandle child = CreateWindow(testing_support::RecordingClass, "", WsChild | WsVisible, 0, 0, 5, 5, top);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(SetFocus(child), nullptr);
  // The click lands beside the child: the mouse does not follow the focus.
  RunScript("key A\nclick 50 50\nclose\n");
  for (const auto& received : Only({WmKeyDown, WmKeyUp})) EXPECT_EQ(received.window, child);
  for (const auto& received : Only({WmLButtonDown, WmClose})) EXPECT_EQ(received.window, top);
}

// The child covers x 100–139 and y 50–69 of the top window's client area, and its points are
// child-relative. A click at (110,60) arrives as (10,10), and a press at (120,65) arrives as
// (20,15). While the button is held, the move to (300,300) stays with the child as (200,250).
// After the release, the same point goes to the top window unchanged.
TEST_F(WindowInputTest, TheMouseGoesToTheChildUnderItAndStaysWithItWhileAButtonIsHeld) {
  const WindowHandle top = MakeWindow();
  const WindowHandle child =
      CreateWindow(testing_support::RecordingClass, "", WsChild | WsVisible, 100, 50, 40, 20, top);
  ASSERT_NE(child, nullptr);
  RunScript("click 110 60\npress 120 65\nmove 300 300\nrelease 300 300\nclick 300 300\nclose\n");
  struct Routed {
    uint32_t message;
    WindowHandle window;
    LParam lParam;
  };
  const std::vector<Routed> expected = {
      {WmLButtonDown, child, Point(10, 10)}, {WmLButtonUp, child, Point(10, 10)},
      {WmLButtonDown, child, Point(20, 15)}, {WmMouseMove, child, Point(200, 250)},
      {WmLButtonUp, child, Point(200, 250)}, {WmLButtonDown, top, Point(300, 300)},
      {WmLButtonUp, top, Point(300, 300)}};
  const auto received = Only({WmLButtonDown, WmLButtonUp, WmMouseMove});
  std::vector<Routed> buttons;
  for (const auto& message : received) {
    // Moves only where the pointer left the child while the button was held.
    if (message.message == WmMouseMove && message.lParam != Point(200, 250)) continue;
    buttons.push_back({message.message, message.window, message.lParam});
  }
  ASSERT_EQ(buttons.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(buttons[i].message, expected[i].message) << i;
    EXPECT_EQ(buttons[i].window, expected[i].window) << i;
    EXPECT_EQ(buttons[i].lParam, expected[i].lParam) << i;
  }
}

// Holding Space for 700 ms produces auto-repeated key-downs. Only the first press has bit 30
// clear; each repeat sets it. However long the hold, there is a single key-up.
TEST_F(WindowInputTest, HeldKeyRepeatsWithThePreviousStateBit) {
  MakeWindow();
  RunScript("key-down Space\nwait 700\nkey-up Space\nclose\n");
  const auto downs = Only({WmKeyDown});
  ASSERT_GE(downs.size(), 2u);
  EXPECT_EQ(downs[0].lParam & (1 << 30), 0);
  for (size_t i = 1; i < downs.size(); ++i) EXPECT_NE(downs[i].lParam & (1 << 30), 0);
  EXPECT_EQ(Only({WmKeyUp}).size(), 1u);
}

// The window's size, a point in the window, and the game pixel expected for that point.
struct ScaleCase {
  int windowWidth;
  int windowHeight;
  int windowX;
  int windowY;
  int gameX;
  int gameY;
};

class ScaledWindowTest : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

// A 640×480 game shown in a window of another size: the picture is scaled to fit, centred, and points
// map back to the game's pixels.
TEST_P(ScaledWindowTest, MapsWindowPointsToGamePixels) {
  const ScaleCase& scale = GetParam();
  Window window;
  window.width = 640;
  window.height = 480;
  // The game size is fixed at 640×480, and only the SDL window takes the case's size. The window
  // is hidden and is closed before the expectations run.
  window.sdlWindow = SDL_CreateWindow("scaled", 0, 0, scale.windowWidth, scale.windowHeight, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window.sdlWindow, nullptr) << SDL_GetError();
  int x = -1;
  int y = -1;
  WindowToGamePoint(window, scale.windowX, scale.windowY, x, y);
  CloseSdlWindow(window);
  EXPECT_EQ(x, scale.gameX);
  EXPECT_EQ(y, scale.gameY);
}

// The scale is the smaller of the two size ratios, and the spare space is split evenly. At
// 1280×720 the scale is 1.5, so the picture is 960 wide with 160-pixel bars. Point (1119,719) maps
// to (639,479) because fractions are dropped, and (100,10) maps to (-40,6). At 320×480 the scale
// is 0.5, with 120-pixel bars above and below.
INSTANTIATE_TEST_SUITE_P(Sizes, ScaledWindowTest,
                         ::testing::Values(ScaleCase{640, 480, 100, 200, 100, 200},
                                           ScaleCase{1280, 960, 640, 480, 320, 240},
                                           ScaleCase{1280, 960, 1279, 959, 639, 479},
                                           ScaleCase{1280, 720, 160, 0, 0, 0},        // bars left and right
                                           ScaleCase{1280, 720, 1119, 719, 639, 479},
                                           ScaleCase{1280, 720, 100, 10, -40, 6},     // on the bar
                                           ScaleCase{320, 480, 0, 120, 0, 0}));       // bars above and below

}  // namespace
}  // namespace platform
