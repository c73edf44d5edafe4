// Tracking a popup menu for a window: the menu-loop messages in order, the chosen command posted after the
// menu closes (or returned), the automation's answers headless (greyed or unknown ids choose nothing),
// the run on the UI thread for another thread, "wait-input" counting the menu; and the popups as drawn
// over the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/automation_runner.h"
#include "platform/automation_script.h"
#include "platform/menu.h"
#include "platform/menu_draw.h"
#include "window_test_fixture.h"

namespace platform {
namespace {

using testing_support::Received;
using testing_support::ReceivedMessages;
using testing_support::UiTest;

// This class name is registered in SetUp with MenuOwnerProcedure.
constexpr const char* MenuOwnerClass = "MenuOwnerWindow";

uintptr_t Handle(MenuHandle menu) { return reinterpret_cast<uintptr_t>(menu); }

// What the owner's procedure does besides recording: the menu a right click tracks, and the item it
// greys whenever a popup is about to show (0: none), as the game greys "Save" while saving is off.
struct OwnerSetup {
  MenuHandle menu = nullptr;
  uint32_t greyOnInit = 0;
};
// The procedure is a free function and cannot reach the fixture, so the two share this static.
// SetUp resets it for each test.
OwnerSetup& Owner() {
  static OwnerSetup setup;
  return setup;
}

LResult MenuOwnerProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  // The message is recorded before it is acted on, so the record keeps the order in which tracking
  // sent its messages.
  const LResult result = testing_support::RecordingProcedure(window, message, wParam, lParam);
  if (message == WmInitMenuPopup && Owner().greyOnInit != 0)
    (void)EnableMenuItem(Owner().menu, Owner().greyOnInit, MfGrayed);
  if (message == WmRButtonDown) {
    // The low 16 bits of lParam hold x and the high 16 bits hold y, read as signed, so negative
    // client coordinates keep their sign. For example, 0x00640064 gives (100, 100).
    Point point{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
    EXPECT_TRUE(ClientToScreen(window, point));
    EXPECT_NE(TrackPopupMenu(Owner().menu, 0, point.x, point.y, window), 0);
  }
  return result;
}

// top holds One 1, Greyed 2 (greyed), a separator, Four 4, and Opens 5 at position 4. Opens
// carries sub, which holds Alpha 11 and Beta 12 (greyed), and Opens keeps id 5.
class TrackMenuTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(RegisterWindowClass(WindowClass{MenuOwnerClass, MenuOwnerProcedure, 0}));
    top = CreatePopupMenu();
    sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(sub, MfString, 11, "Alpha"));
    ASSERT_TRUE(AppendMenu(sub, MfString | MfGrayed, 12, "Beta"));
    ASSERT_TRUE(AppendMenu(top, MfString, 1, "One"));
    ASSERT_TRUE(AppendMenu(top, MfString | MfGrayed, 2, "Greyed"));
    ASSERT_TRUE(AppendMenu(top, MfSeparator, 0, ""));
    ASSERT_TRUE(AppendMenu(top, MfString, 4, "Four"));
    ASSERT_TRUE(AppendMenu(top, MfString, 5, "Opens"));
    ASSERT_TRUE(SetMenuItemSubmenu(top, 5, MfByCommand, sub));
    Owner() = OwnerSetup{top, 0};
    window = MakeWindow(WsVisible, 640, 480, MenuOwnerClass);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    // Automation is stopped first, so leftover answers cannot reach a later test's menu.
    // Destroying top also destroys sub.
    StopAutomation();
    EXPECT_TRUE(DestroyMenu(top));
    UiTest::TearDown();
  }
  // Starts the script and carries out its first commands (the prepared answers), as the UI thread does
  // between events.
  static void Start(const std::string& script) {
    std::vector<AutomationCommand> commands;
    AutomationParseError error;
    ASSERT_TRUE(ParseAutomationScript(script, commands, error)) << error.reason;
    StartAutomation(std::move(commands));
    // Dispatching right away carries out the script's first commands, so its menu answers are in
    // place before the test tracks a menu.
    DispatchQueued();
  }
  // Dispatches what is queued (the posted command) without waiting.
  static void DispatchQueued() {
    Message message;
    while (PeekMessage(message)) DispatchMessage(message);
  }
  static std::vector<Received> MenuMessages() {
    // Only the menu loop's messages and WmCommand are kept, in the order they were received.
    return Only({WmEnterMenuLoop, WmInitMenuPopup, WmExitMenuLoop, WmCommand});
  }
  // Enter and Exit carry wParam 1. Init's lParam is the opener's position: 0 for the tracked menu
  // and 4 for sub, whose opener is Opens.
  Received Enter() const { return {window, WmEnterMenuLoop, 1, 0, true}; }
  Received Init(MenuHandle menu, int opener) const {
    return {window, WmInitMenuPopup, Handle(menu), opener, true};
  }
  Received Exit() const { return {window, WmExitMenuLoop, 1, 0, true}; }
  Received Command(WParam id) const { return {window, WmCommand, id, 0, true}; }

  MenuHandle top = nullptr;
  MenuHandle sub = nullptr;
  WindowHandle window = nullptr;
};

// The ASSERT on the size returns early, so the loop never reads past either list. Every message
// must also have been handled on the UI thread.
void ExpectMessages(const std::vector<Received>& got, const std::vector<Received>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].window, expected[i].window) << i;
    EXPECT_EQ(got[i].message, expected[i].message) << i;
    EXPECT_EQ(got[i].wParam, expected[i].wParam) << i;
    EXPECT_EQ(got[i].lParam, expected[i].lParam) << i;
    EXPECT_TRUE(got[i].onUiThread) << i;
  }
}

TEST_F(TrackMenuTest, EachAnswerLeadsToItsMessagesAndTheCommandComesAfterTheMenuCloses) {
  struct Case {
    const char* script;
    std::vector<Received> expected;
  };
  // Only answers naming an enabled command produce WmCommand. Greyed items, unknown ids, the
  // opener's id 5, id 0 and a missing answer all close the menu without one. Ids in sub first open
  // it, which adds Init(sub, 4).
  const Case cases[] = {
      {"menu 4\n", {Enter(), Init(top, 0), Exit(), Command(4)}},
      {"menu 11\n", {Enter(), Init(top, 0), Init(sub, 4), Exit(), Command(11)}},
      {"menu 2\n", {Enter(), Init(top, 0), Exit()}},                  // greyed
      {"menu 12\n", {Enter(), Init(top, 0), Init(sub, 4), Exit()}},   // greyed in the submenu
      {"menu 999\n", {Enter(), Init(top, 0), Exit()}},                // not offered
      {"menu 5\n", {Enter(), Init(top, 0), Exit()}},                  // the submenu's opener is no command
      {"menu 0\n", {Enter(), Init(top, 0), Exit()}},
      {"", {Enter(), Init(top, 0), Exit()}},                          // nobody answers: dismissed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Start(c.script);
    // The record is cleared after Start, so only this tracking's messages are compared.
    ReceivedMessages().clear();
    EXPECT_NE(TrackPopupMenu(top, 0, 10, 10, window), 0);
    // The command is posted. It is absent when TrackPopupMenu returns and arrives only with
    // DispatchQueued, after WmExitMenuLoop.
    EXPECT_TRUE(Only({WmCommand}).empty()) << "posted, not sent";
    DispatchQueued();
    ExpectMessages(MenuMessages(), c.expected);
  }
}

TEST_F(TrackMenuTest, TheOwnersInitMessageDecidesWhatIsGreyedIncludingTheWayToASubmenu) {
  // Four is greyed while WmInitMenuPopup is handled, before the answer is applied, so "menu 4"
  // finds it greyed and chooses nothing.
  Owner().greyOnInit = 4;
  Start("menu 4\n");
  ReceivedMessages().clear();
  EXPECT_NE(TrackPopupMenu(top, 0, 0, 0, window), 0);
  DispatchQueued();
  ExpectMessages(MenuMessages(), {Enter(), Init(top, 0), Exit()});

  // Opens is greyed before tracking, so Alpha can never be reached and no Init for sub is sent.
  ASSERT_EQ(EnableMenuItem(top, 5, MfGrayed), MfEnabled);
  Owner().greyOnInit = 0;
  Start("menu 11\n");
  ReceivedMessages().clear();
  EXPECT_NE(TrackPopupMenu(top, 0, 0, 0, window), 0);
  DispatchQueued();
  SCOPED_TRACE("a greyed opener cannot be opened");
  ExpectMessages(MenuMessages(), {Enter(), Init(top, 0), Exit()});
}

TEST_F(TrackMenuTest, ReturnCmdReturnsTheIdAndPostsNothing) {
  Start("menu 11\nmenu 2\n");
  // With TpmReturnCmd the id is returned and nothing is posted. The script holds two answers, so
  // the third call has none and is dismissed, returning 0.
  EXPECT_EQ(TrackPopupMenu(top, TpmReturnCmd | TpmRightAlign, 640, 0, window), 11);
  EXPECT_EQ(TrackPopupMenu(top, TpmReturnCmd, 0, 0, window), 0) << "greyed";
  EXPECT_EQ(TrackPopupMenu(top, TpmReturnCmd, 0, 0, window), 0) << "dismissed";
  DispatchQueued();
  EXPECT_TRUE(Only({WmCommand}).empty());
}

TEST_F(TrackMenuTest, RefusesDeadMenusAndOwners) {
  const MenuHandle dead = CreatePopupMenu();
  ASSERT_TRUE(DestroyMenu(dead));
  ReceivedMessages().clear();
  // Neither a dead menu nor a null owner starts a menu loop, so no message is recorded.
  EXPECT_EQ(TrackPopupMenu(dead, 0, 0, 0, window), 0);
  EXPECT_EQ(TrackPopupMenu(top, 0, 0, 0, nullptr), 0);
  EXPECT_TRUE(MenuMessages().empty());
}

TEST_F(TrackMenuTest, ARightClickOpensTheMenuAndWaitInputCountsIt) {
  // "wait-input" would time out (and end the process) if the menu did not count as a wait for the player.
  std::vector<AutomationCommand> commands;
  AutomationParseError error;
  // The script answers first, then right-clicks, then waits up to 5000 ms for input and closes.
  // RunLoop returns 0 once the window is closed.
  ASSERT_TRUE(ParseAutomationScript("menu 4\nclick 100 100 right\nwait-input 5000\nclose\n", commands, error));
  StartAutomation(std::move(commands));
  EXPECT_EQ(RunLoop(), 0);
  const std::vector<Received> menu = MenuMessages();
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu.back().message, WmCommand);
  EXPECT_EQ(menu.back().wParam, 4u);
}

TEST_F(TrackMenuTest, AnotherThreadsMenuRunsOnTheUiThreadWhichServesMessagesMeanwhile) {
  Start("menu 11\n");
  intptr_t chosen = -1;
  // TrackPopupMenu on this thread has the menu run on the UI thread while RunLoop serves it.
  std::thread engine([&] {
    chosen = TrackPopupMenu(top, TpmReturnCmd, 5, 5, window);
    // Answered by the UI thread after the menu: it is serving sent messages again.
    EXPECT_EQ(SendMessage(window, WmApp + 1, 4, 2), 42);
    PostMessage(window, WmClose, 0, 0);
  });
  EXPECT_EQ(RunLoop(), 0);
  engine.join();
  // chosen is read only after the join, when the engine thread has finished writing it.
  EXPECT_EQ(chosen, 11);
  // There is no WmCommand, because TpmReturnCmd returns the id instead of posting it.
  ExpectMessages(MenuMessages(), {Enter(), Init(top, 0), Init(sub, 4), Exit()});
}

TEST_F(TrackMenuTest, ClientPointsGoToTheScreenAndBack) {
  // With the window at (30, 40), the client point (5, 6) maps to (35, 46) and back.
  ASSERT_TRUE(SetWindowPosition(window, 30, 40, 640, 480));
  Point point{5, 6};
  ASSERT_TRUE(ClientToScreen(window, point));
  EXPECT_EQ(point.x, 35);
  EXPECT_EQ(point.y, 46);
  ASSERT_TRUE(ScreenToClient(window, point));
  EXPECT_EQ(point.x, 5);
  EXPECT_EQ(point.y, 6);
  EXPECT_FALSE(ClientToScreen(nullptr, point));
}

// The popups drawn over a picture with the platform's font.
class MenuPictureTest : public ::testing::Test {
 protected:
  static constexpr int Width = 320;
  static constexpr int Height = 240;
  // Every pixel starts as Game, so any pixel the popup leaves undrawn keeps that exact value.
  static constexpr uint32_t Game = 0x204060;

  // The items sit at positions 0 to 5: the Japanese item with a key letter, Ticked, Radio
  // (ticked), Greyed, a separator and Plain.
  void SetUp() override {
    ASSERT_TRUE(font.Open(CodePage::ShiftJis, MenuFontPixels));
    menu = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(menu, MfString, 1, "ロード(&L)"));
    ASSERT_TRUE(AppendMenu(menu, MfString | MfChecked, 2, "Ticked"));
    ASSERT_TRUE(AppendMenu(menu, MfString | MfChecked | MftRadioCheck, 3, "Radio"));
    ASSERT_TRUE(AppendMenu(menu, MfString | MfGrayed, 4, "Greyed"));
    ASSERT_TRUE(AppendMenu(menu, MfSeparator, 0, ""));
    ASSERT_TRUE(AppendMenu(menu, MfString, 5, "Plain"));
  }
  void TearDown() override { EXPECT_TRUE(DestroyMenu(menu)); }

  std::vector<uint32_t> Draw(const MenuTracker& tracker) {
    std::vector<uint32_t> pixels(static_cast<size_t>(Width) * Height, Game);
    // The row stride equals Width, because the buffer has no padding.
    DrawMenuPopups(font, tracker.Popups(), pixels.data(), Width, Height, Width);
    return pixels;
  }
  Rect ItemRect(const MenuTracker& tracker, int item) {
    Rect rect;
    // If the item is not laid out, the check fails and a default Rect is returned.
    EXPECT_TRUE(tracker.Popups()[0].layout.ItemRect(item, rect));
    return rect;
  }
  // Counts the pixels of the rectangle (clipped to the picture) that the predicate accepts.
  static int Count(const std::vector<uint32_t>& pixels, const Rect& rect, auto predicate) {
    int count = 0;
    // Rectangles are half-open (right and bottom excluded) and are clipped to the picture.
    for (int y = std::max(0, rect.top); y < std::min(Height, rect.bottom); ++y)
      for (int x = std::max(0, rect.left); x < std::min(Width, rect.right); ++x)
        count += predicate(pixels[static_cast<size_t>(y) * Width + x]) ? 1 : 0;
    return count;
  }
  static int Darkest(const std::vector<uint32_t>& pixels, const Rect& rect) {
    // Count visits every pixel, and the lambda tracks the smallest 8-bit channel. For example,
    // 0x204060 gives 0x20. An empty rectangle gives 255.
    int darkest = 255;
    Count(pixels, rect, [&](uint32_t pixel) {
      darkest = std::min({darkest, static_cast<int>(pixel & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                          static_cast<int>((pixel >> 16) & 0xFF)});
      return false;
    });
    return darkest;
  }

  UiFont font;
  MenuHandle menu = nullptr;
};

TEST_F(MenuPictureTest, DrawsItemsMarksGreyAndHighlightInsideTheFrameOnly) {
  MenuTracker tracker(MetricsOf(font), Width, Height, nullptr);
  // A 320 × 240 picture cannot hold the menu below and right of (300, 230), so it opens up and to
  // the left.
  ASSERT_TRUE(tracker.Start(menu, 0, Point{300, 230}));  // flipped up and left to stay inside
  MenuInput down;
  down.kind = MenuInputKind::KeyDown;
  down.virtualKey = VkDown;
  tracker.Handle(down);
  // The first Down highlights item 0 and the second highlights item 1.
  tracker.Handle(down);  // "Ticked" highlighted
  const std::vector<uint32_t> pixels = Draw(tracker);
  const Rect frame = tracker.Popups()[0].layout.frame;
  EXPECT_LE(frame.right, Width);
  EXPECT_LE(frame.bottom, Height);
  const auto isGame = [](uint32_t pixel) { return pixel == Game; };
  EXPECT_EQ(Count(pixels, frame, isGame), 0) << "the popup covers its frame";
  // The pixels outside the frame are the total minus the frame's area. For example, a 100 × 80
  // frame leaves 76800 - 8000 = 68800 pixels of Game.
  const int outside = Width * Height - (frame.right - frame.left) * (frame.bottom - frame.top);
  EXPECT_EQ(Count(pixels, Rect{0, 0, Width, Height}, isGame), outside) << "and nothing else";

  const Rect ticked = ItemRect(tracker, 1);
  EXPECT_GT(Count(pixels, ticked, [](uint32_t pixel) { return pixel == MenuHighlightFace; }), 100)
      << "the highlighted item";
  // The mark column is the first MenuMarkColumn pixels of an item's row.
  auto markArea = [&](int item) {
    const Rect rect = ItemRect(tracker, item);
    return Rect{rect.left, rect.top, rect.left + MenuMarkColumn, rect.bottom};
  };
  const auto isInk = [](uint32_t pixel) { return pixel == MenuTextColour; };
  EXPECT_GT(Count(pixels, markArea(2), isInk), 10) << "the radio dot";
  EXPECT_EQ(Count(pixels, markArea(5), isInk), 0) << "no mark on a plain item";
  // Item 1 is highlighted, so its tick is drawn in MenuHighlightText, not MenuTextColour.
  EXPECT_GT(Count(pixels, markArea(1), [](uint32_t pixel) { return pixel == MenuHighlightText; }), 10)
      << "the tick, in the highlight's text colour";

  const Rect greyed = ItemRect(tracker, 3);
  const Rect plain = ItemRect(tracker, 5);
  // No channel of the greyed item falls below 0x90, while the plain item's text reaches below
  // 0x40.
  EXPECT_GE(Darkest(pixels, greyed), 0x90) << "a greyed text has no dark pixel";
  EXPECT_LT(Darkest(pixels, plain), 0x40);
  const Rect japanese = ItemRect(tracker, 0);
  EXPECT_GT(Count(pixels, japanese, [](uint32_t pixel) { return pixel != MenuFace; }), 40)
      << "the Japanese text is drawn";
}

TEST_F(MenuPictureTest, ALongListShowsItsScrollArrows) {
  // The 40 extra items overflow the 240-pixel picture, so the list scrolls.
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(AppendMenu(menu, MfString, 100 + i, "Face"));
  MenuTracker tracker(MetricsOf(font), Width, Height, nullptr);
  ASSERT_TRUE(tracker.Start(menu, 0, Point{0, 0}));
  const PopupLayout& layout = tracker.Popups()[0].layout;
  ASSERT_TRUE(layout.scrolls);
  const std::vector<uint32_t> atTop = Draw(tracker);
  const auto isInk = [](uint32_t pixel) { return pixel == MenuTextColour; };
  const auto isGrey = [](uint32_t pixel) { return pixel == MenuGreyColour; };
  EXPECT_GT(Count(atTop, layout.UpArrow(), isGrey), 5) << "nothing above: a grey arrow";
  EXPECT_GT(Count(atTop, layout.DownArrow(), isInk), 5) << "more below: a black arrow";
  MenuInput wheel;
  wheel.kind = MenuInputKind::Wheel;
  // A notch of -1 scrolls down, so items above come into view and the up arrow turns from grey to
  // ink.
  wheel.wheelNotches = -1;
  tracker.Handle(wheel);
  const std::vector<uint32_t> scrolled = Draw(tracker);
  EXPECT_GT(Count(scrolled, layout.UpArrow(), isInk), 5);
}

}  // namespace
}  // namespace platform
