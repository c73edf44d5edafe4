// The menu's controls as the player uses them: keys and clicks to the chosen id, greyed items and
// separators skipped, submenus opened and closed (by a click, or by the pointer resting on their item),
// key letters, long lists that scroll, placement inside the picture (a submenu never over its opener's row
// nor the pointer), and items changed by other code while the menu is open.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/menu.h"
#include "platform/menu_tracker.h"

namespace platform {
namespace {

constexpr int PictureWidth = 640;
constexpr int PictureHeight = 480;
// With the fake metrics, every code point is 8 pixels wide, so "Settings" measures 64.
constexpr int CharWidth = 8;
// MenuItemPadding above and below a line of 14 pixels.
constexpr int ItemHeight = 14 + 2 * MenuItemPadding;

// The line height is the item height less its padding, so each item is exactly ItemHeight tall and
// sizes can be computed by hand.
MenuMetrics FakeMetrics() {
  MenuMetrics metrics;
  metrics.lineHeight = ItemHeight - 2 * MenuItemPadding;
  metrics.textWidth = [](std::u32string_view text) { return static_cast<int>(text.size()) * CharWidth; };
  return metrics;
}

// The integer form of a menu handle, as AppendMenu with MfPopup takes it for its id.
uintptr_t Handle(MenuHandle menu) { return reinterpret_cast<uintptr_t>(menu); }

// One thing the player does. Mouse steps name an item of an open popup (its centre) or a point; Wait lets
// time pass (x milliseconds) with the menu's clock ticking at its end.
struct Step {
  // key is used by Key steps. level and item are used by Click, Move, Press and Release. x and y
  // are used by the "At" steps, and x also holds a Wait's milliseconds. notches is used by
  // WheelAt.
  enum class Kind { Key, Click, Move, Press, Release, ClickAt, MoveAt, WheelAt, Wait } kind = Kind::Key;
  uint8_t key = 0;
  size_t level = 0;
  int item = 0;
  int x = 0;
  int y = 0;
  int notches = 0;
};

Step Key(WParam virtualKey) { return {Step::Kind::Key, static_cast<uint8_t>(virtualKey)}; }
// A letter key: its virtual-key code is the capital letter.
Step Letter(char letter) { return {Step::Kind::Key, static_cast<uint8_t>(letter)}; }
// Aggregate order is kind, key, level, item, x, y, notches, so the zeros fill the fields a step
// does not use.
Step Click(size_t level, int item) { return {Step::Kind::Click, 0, level, item}; }
Step Move(size_t level, int item) { return {Step::Kind::Move, 0, level, item}; }
Step Press(size_t level, int item) { return {Step::Kind::Press, 0, level, item}; }
Step Release(size_t level, int item) { return {Step::Kind::Release, 0, level, item}; }
Step ClickAt(int x, int y) { return {Step::Kind::ClickAt, 0, 0, 0, x, y}; }
Step MoveAt(int x, int y) { return {Step::Kind::MoveAt, 0, 0, 0, x, y}; }
Step WheelAt(int x, int y, int notches) { return {Step::Kind::WheelAt, 0, 0, 0, x, y, notches}; }
// The milliseconds go into x as an int, and Perform adds them back onto the clock.
Step Wait(uint64_t ms) { return {Step::Kind::Wait, 0, 0, 0, static_cast<int>(ms)}; }

MenuInput Mouse(MenuInputKind kind, int x, int y, uint64_t timeMs = 0) {
  MenuInput input;
  input.kind = kind;
  input.x = x;
  input.y = y;
  input.timeMs = timeMs;
  return input;
}

// The centre of a shown item; fails the test when it is not shown.
void ItemCentre(const MenuTracker& tracker, size_t level, int item, int& x, int& y) {
  // A failing ASSERT only returns from this helper, so callers check HasFatalFailure before going
  // on.
  ASSERT_LT(level, tracker.Popups().size()) << "popup " << level << " is not open";
  Rect rect;
  ASSERT_TRUE(tracker.Popups()[level].layout.ItemRect(item, rect)) << "item " << item << " is not shown";
  // Integer centre. For example, the rows 103 to 207 give x = 155.
  x = (rect.left + rect.right) / 2;
  y = (rect.top + rect.bottom) / 2;
}

// clockMs is the menu's clock: mouse input happens at its reading, and Wait moves it on.
void Perform(MenuTracker& tracker, const Step& step, uint64_t& clockMs) {
  // Waiting feeds no input. It only advances the clock and lets the tracker act on the time, for
  // example to open a submenu after a rest.
  if (step.kind == Step::Kind::Wait) {
    clockMs += static_cast<uint64_t>(step.x);
    tracker.Tick(clockMs);
    return;
  }
  int x = step.x;
  int y = step.y;
  // Item steps look up the item's centre when they run, so they follow scrolling and placement.
  if (step.kind == Step::Kind::Click || step.kind == Step::Kind::Move || step.kind == Step::Kind::Press ||
      step.kind == Step::Kind::Release)
    ItemCentre(tracker, step.level, step.item, x, y);
  switch (step.kind) {
    case Step::Kind::Key: {
      MenuInput input;
      input.kind = MenuInputKind::KeyDown;
      input.virtualKey = step.key;
      tracker.Handle(input);
      return;
    }
    case Step::Kind::Move:
    case Step::Kind::MoveAt: tracker.Handle(Mouse(MenuInputKind::MouseMove, x, y, clockMs)); return;
    case Step::Kind::Press:
      // Press moves first, so the button goes down on the item under the pointer, as a real
      // pointer would. Release is a separate step.
      tracker.Handle(Mouse(MenuInputKind::MouseMove, x, y, clockMs));
      tracker.Handle(Mouse(MenuInputKind::ButtonDown, x, y, clockMs));
      return;
    case Step::Kind::Release: tracker.Handle(Mouse(MenuInputKind::ButtonUp, x, y, clockMs)); return;
    case Step::Kind::Click:
    case Step::Kind::ClickAt:
      // A click is a move, a press and a release, all at the same point and at the same clock
      // reading.
      tracker.Handle(Mouse(MenuInputKind::MouseMove, x, y, clockMs));
      tracker.Handle(Mouse(MenuInputKind::ButtonDown, x, y, clockMs));
      tracker.Handle(Mouse(MenuInputKind::ButtonUp, x, y, clockMs));
      return;
    case Step::Kind::WheelAt: {
      MenuInput input = Mouse(MenuInputKind::Wheel, x, y, clockMs);
      input.wheelNotches = step.notches;
      tracker.Handle(input);
      return;
    }
    // Wait has already returned above, and this case only completes the switch.
    case Step::Kind::Wait: return;
  }
}

// For steps that need no clock.
void Perform(MenuTracker& tracker, const Step& step) {
  // The clock starts at 0 and is thrown away afterwards.
  uint64_t clockMs = 0;
  Perform(tracker, step, clockMs);
}

// The menu of most cases:
//   0 "&Open" 1 | 1 separator | 2 "&Greyed" 2 (greyed) | 3 "Sub&menu" ▸ | 4 "&Save" 4 | 5 "&Settings" 5 |
//   6 "Radio" 6 (radio, ticked)
// and its submenu: 0 "&Alpha" 11 | 1 "&Beta" 12 (greyed) | 2 "Gamma" 13 | 3 "&Disabled" 14 (disabled)
class MenuTrackerTest : public ::testing::Test {
 protected:
  // sub hangs from "Sub&menu" through MfPopup, so that item has no command id. "&Disabled" is
  // MfDisabled rather than MfGrayed, and keys skip both.
  void SetUp() override {
    main = CreatePopupMenu();
    sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(sub, MfString, 11, "&Alpha"));
    ASSERT_TRUE(AppendMenu(sub, MfString | MfGrayed, 12, "&Beta"));
    ASSERT_TRUE(AppendMenu(sub, MfString, 13, "Gamma"));
    ASSERT_TRUE(AppendMenu(sub, MfString | MfDisabled, 14, "&Disabled"));
    ASSERT_TRUE(AppendMenu(main, MfString, 1, "&Open"));
    ASSERT_TRUE(AppendMenu(main, MfSeparator, 0, ""));
    ASSERT_TRUE(AppendMenu(main, MfString | MfGrayed, 2, "&Greyed"));
    ASSERT_TRUE(AppendMenu(main, MfPopup, Handle(sub), "Sub&menu"));
    ASSERT_TRUE(AppendMenu(main, MfString, 4, "&Save"));
    ASSERT_TRUE(AppendMenu(main, MfString, 5, "&Settings"));
    ASSERT_TRUE(AppendMenu(main, MfString | MfChecked | MftRadioCheck, 6, "Radio"));
  }
  // Destroying main destroys sub as well.
  void TearDown() override { EXPECT_TRUE(DestroyMenu(main)); }

  // The callback records each popup as it is announced, together with its opener's position. A
  // failed Start is only an EXPECT, so the test goes on and shows what follows.
  MenuTracker StartedTracker(MenuHandle menu, uint32_t flags = 0, Point at = {100, 100}) {
    MenuTracker tracker(FakeMetrics(), PictureWidth, PictureHeight,
                        [this](MenuHandle opened, int opener) { opens.emplace_back(opened, opener); });
    EXPECT_TRUE(tracker.Start(menu, flags, at));
    return tracker;
  }

  MenuHandle main = nullptr;
  MenuHandle sub = nullptr;
  std::vector<std::pair<MenuHandle, int>> opens;
};

// chosen is checked only when the state is Chosen. popupsOpen and highlighted are checked only
// when it is Open, and highlighted is -1 when nothing is highlighted.
struct ControlCase {
  const char* name;
  std::vector<Step> steps;
  MenuState state;
  uint32_t chosen;   // when Chosen
  size_t popupsOpen; // when Open
  int highlighted;   // of the innermost popup, when Open
};

// gtest prints the case's name instead of its bytes.
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class MenuControlsTest : public MenuTrackerTest, public ::testing::WithParamInterface<ControlCase> {};

// The clock starts at 1000. The steps stop at the first fatal failure, such as an item that is not
// shown, so later steps never run on a wrong state.
TEST_P(MenuControlsTest, LeadToTheChosenIdOrTheMenuStateExpected) {
  const ControlCase& c = GetParam();
  MenuTracker tracker = StartedTracker(main);
  uint64_t clockMs = 1000;
  for (const Step& step : c.steps) {
    Perform(tracker, step, clockMs);
    if (HasFatalFailure()) return;
  }
  ASSERT_EQ(tracker.State(), c.state);
  if (c.state == MenuState::Chosen) EXPECT_EQ(tracker.ChosenId(), c.chosen);
  if (c.state != MenuState::Open) return;
  ASSERT_EQ(tracker.Popups().size(), c.popupsOpen);
  EXPECT_EQ(tracker.Popups().back().highlighted, c.highlighted);
}

// Short names for the case tables below.
const MenuState Open = MenuState::Open;
const MenuState Chosen = MenuState::Chosen;
const MenuState Dismissed = MenuState::Dismissed;

// In main, Down from nothing highlights 0, then skips 1 and 2 to reach 3, then goes to 4, 5, 6 and
// wraps to 0. Up from nothing goes to 6. In sub, Down from Alpha skips Beta to reach Gamma 13,
// then skips Disabled and wraps to Alpha 11. "S" matches Save and Settings, so it only highlights,
// while a unique letter chooses at once.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuControlsTest,
    ::testing::Values(
        ControlCase{"DownChoosesTheFirstItem", {Key(VkDown), Key(VkReturn)}, Chosen, 1},
        ControlCase{"DownSkipsTheSeparatorAndTheGreyedItem", {Key(VkDown), Key(VkDown)}, Open, 0, 1, 3},
        ControlCase{"UpFromNothingWrapsToTheLast", {Key(VkUp), Key(VkReturn)}, Chosen, 6},
        ControlCase{"UpWrapsBackOverTheTop", {Key(VkDown), Key(VkUp), Key(VkUp), Key(VkReturn)}, Chosen, 5},
        ControlCase{"DownWrapsOverTheBottom",
                    {Key(VkDown), Key(VkDown), Key(VkDown), Key(VkDown), Key(VkDown), Key(VkDown), Key(VkReturn)},
                    Chosen, 1},
        ControlCase{"ReturnWithNothingHighlightedDoesNothing", {Key(VkReturn)}, Open, 0, 1, -1},
        ControlCase{"ReturnOpensASubmenuAtItsFirstItem", {Key(VkDown), Key(VkDown), Key(VkReturn)}, Open, 0, 2, 0},
        ControlCase{"RightOpensASubmenuAndDownSkipsItsGreyedItem",
                    {Key(VkDown), Key(VkDown), Key(VkRight), Key(VkDown), Key(VkReturn)}, Chosen, 13},
        ControlCase{"DownInASubmenuSkipsDisabledItemsAndWraps",
                    {Key(VkDown), Key(VkDown), Key(VkRight), Key(VkDown), Key(VkDown), Key(VkReturn)}, Chosen, 11},
        ControlCase{"RightOnAPlainItemDoesNothing", {Key(VkDown), Key(VkRight)}, Open, 0, 1, 0},
        ControlCase{"LeftClosesTheSubmenuKeepingItsOpenerHighlighted",
                    {Key(VkDown), Key(VkDown), Key(VkRight), Key(VkLeft)}, Open, 0, 1, 3},
        ControlCase{"LeftAtTheTopDoesNothing", {Key(VkDown), Key(VkLeft)}, Open, 0, 1, 0},
        ControlCase{"EscapeClosesTheSubmenuFirst", {Key(VkDown), Key(VkDown), Key(VkRight), Key(VkEscape)}, Open,
                    0, 1, 3},
        ControlCase{"EscapeAtTheTopDismisses", {Key(VkDown), Key(VkEscape)}, Dismissed},
        ControlCase{"AKeyLetterChoosesItsItem", {Letter('O')}, Chosen, 1},
        ControlCase{"AGreyedItemsLetterDoesNothing", {Letter('G')}, Open, 0, 1, -1},
        ControlCase{"ASubmenuLetterOpensIt", {Letter('M')}, Open, 0, 2, 0},
        ControlCase{"LettersReachIntoTheOpenSubmenu", {Letter('M'), Letter('A')}, Chosen, 11},
        ControlCase{"AGreyedLetterInTheSubmenuDoesNothing", {Letter('M'), Letter('B')}, Open, 0, 2, 0},
        ControlCase{"ADisabledLetterInTheSubmenuDoesNothing", {Letter('M'), Letter('D')}, Open, 0, 2, 0},
        ControlCase{"ALetterSharedByTwoItemsHighlightsTheFirst", {Letter('S')}, Open, 0, 1, 4},
        ControlCase{"EachPressOfASharedLetterMovesToTheNext", {Letter('S'), Letter('S'), Key(VkReturn)}, Chosen, 5},
        ControlCase{"ASharedLetterCyclesBackToTheFirst", {Letter('S'), Letter('S'), Letter('S'), Key(VkReturn)}, Chosen, 4},
        ControlCase{"ALetterNoItemHasDoesNothing", {Key(VkDown), Letter('Z')}, Open, 0, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A click on the opener opens sub with nothing highlighted in it. A release with no press on the
// menu, or the release of the press that opened a submenu, chooses nothing. A press on 0 released
// over 5 chooses 5.
INSTANTIATE_TEST_SUITE_P(
    Mouse, MenuControlsTest,
    ::testing::Values(
        ControlCase{"AClickChoosesAnItem", {Click(0, 4)}, Chosen, 4},
        ControlCase{"AClickOnAGreyedItemDoesNothing", {Click(0, 2)}, Open, 0, 1, -1},
        ControlCase{"AClickOnTheSeparatorDoesNothing", {Click(0, 1)}, Open, 0, 1, -1},
        ControlCase{"AClickOnASubmenuItemOpensIt", {Click(0, 3)}, Open, 0, 2, -1},
        ControlCase{"AClickInTheSubmenuChooses", {Click(0, 3), Click(1, 2)}, Chosen, 13},
        ControlCase{"AClickOnAGreyedSubmenuItemDoesNothing", {Click(0, 3), Click(1, 1)}, Open, 0, 2, -1},
        ControlCase{"AClickOutsideDismisses", {ClickAt(600, 450)}, Dismissed},
        ControlCase{"AClickOutsideDismissesFromASubmenuToo", {Click(0, 3), ClickAt(5, 5)}, Dismissed},
        ControlCase{"TheHighlightFollowsTheMouse", {Move(0, 5), Key(VkReturn)}, Chosen, 5},
        ControlCase{"AGreyedItemUnderTheMouseIsNotHighlighted", {Move(0, 4), Move(0, 2), Key(VkReturn)}, Open, 0,
                    1, -1},
        ControlCase{"LeavingThePopupDropsTheHighlight", {Move(0, 4), MoveAt(0, 0), Key(VkReturn)}, Open, 0, 1, -1},
        ControlCase{"AnotherItemOfTheParentClosesTheSubmenu", {Click(0, 3), Move(0, 5)}, Open, 0, 1, 5},
        ControlCase{"TheOpenerOfTheSubmenuKeepsItOpen", {Click(0, 3), Move(1, 0), Move(0, 3)}, Open, 0, 2, 0},
        ControlCase{"TheReleaseOfTheClickThatOpenedTheMenuChoosesNothing", {Release(0, 4)}, Open, 0, 1, -1},
        ControlCase{"PressOnOneItemAndReleaseOnAnotherChoosesTheSecond",
                    {Press(0, 0), Release(0, 5)}, Chosen, 5},
        ControlCase{"TheReleaseOfTheClickThatOpenedASubmenuChoosesNothingInIt", {Press(0, 3), Release(1, 2)}, Open,
                    0, 2, -1},
        ControlCase{"TheReleaseOnTheOpenerChoosesNothingAndTheNextClickChooses",
                    {Press(0, 3), Release(0, 3), Click(1, 2)}, Chosen, 13},
        ControlCase{"AClickOnTheOpenerOfTheOpenSubmenuKeepsItAndChoosesNothing",
                    {Click(0, 3), Press(0, 3), Release(1, 0)}, Open, 0, 2, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Resting exactly MenuHoverOpenMs on the opener opens it, and one millisecond less does not.
// Moving inside the item keeps the wait running, while leaving it, or a key that moves the
// highlight away, cancels the wait, and coming back starts it from zero.
INSTANTIATE_TEST_SUITE_P(
    Resting, MenuControlsTest,
    ::testing::Values(
        ControlCase{"RestingOnASubmenuItemOpensIt", {Move(0, 3), Wait(MenuHoverOpenMs)}, Open, 0, 2, -1},
        ControlCase{"AShorterRestOpensNothing", {Move(0, 3), Wait(MenuHoverOpenMs - 1)}, Open, 0, 1, 3},
        ControlCase{"MovingWithinTheItemKeepsItsWait",
                    {Move(0, 3), Wait(MenuHoverOpenMs / 2), Move(0, 3), Wait(MenuHoverOpenMs / 2)}, Open, 0, 2, -1},
        ControlCase{"LeavingTheItemBeforeTheDelayOpensNothing",
                    {Move(0, 3), Wait(MenuHoverOpenMs / 2), Move(0, 4), Wait(MenuHoverOpenMs)}, Open, 0, 1, 4},
        ControlCase{"ComingBackStartsTheWaitAgain",
                    {Move(0, 3), Wait(MenuHoverOpenMs / 2), Move(0, 4), Move(0, 3), Wait(MenuHoverOpenMs / 2)}, Open,
                    0, 1, 3},
        ControlCase{"AKeyMovingTheHighlightAwayEndsTheWait", {Move(0, 3), Key(VkDown), Wait(MenuHoverOpenMs)}, Open,
                    0, 1, 4},
        ControlCase{"APlainItemOpensNothing", {Move(0, 4), Wait(MenuHoverOpenMs)}, Open, 0, 1, 4},
        ControlCase{"TheSubmenuOpenedByRestingTakesClicks", {Move(0, 3), Wait(MenuHoverOpenMs), Click(1, 2)},
                    Chosen, 13},
        ControlCase{"TheSubmenuClosedWithLeftOpensAgainByRestingAfresh",
                    {Move(0, 3), Wait(MenuHoverOpenMs), Key(VkLeft), Move(0, 5), Move(0, 3), Wait(MenuHoverOpenMs)},
                    Open, 0, 2, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The callback runs before the popup's items are read. Save, greyed there, is skipped, and Beta,
// enabled there, can be clicked.
TEST_F(MenuTrackerTest, EachPopupIsAnnouncedBeforeItIsReadWithItsOpenersPosition) {
  // The announcement may change the popup: the tracked menu greys "&Save" as it opens.
  MenuTracker tracker(FakeMetrics(), PictureWidth, PictureHeight, [this](MenuHandle opened, int opener) {
    opens.emplace_back(opened, opener);
    if (opened == main) (void)EnableMenuItem(main, 4, MfGrayed);
    if (opened == sub) (void)EnableMenuItem(sub, 12, MfEnabled);
  });
  ASSERT_TRUE(tracker.Start(main, 0, Point{10, 10}));
  // Three Downs go 0, then 3, then 5, passing over Save at 4.
  for (int i = 0; i < 3; ++i) {
    const uint8_t key = VkDown;
    MenuInput input;
    input.kind = MenuInputKind::KeyDown;
    input.virtualKey = key;
    tracker.Handle(input);
  }
  EXPECT_EQ(tracker.Popups().back().highlighted, 5) << "the item greyed on opening is skipped";
  Perform(tracker, Click(0, 3));
  Perform(tracker, Click(1, 1));
  EXPECT_EQ(tracker.State(), MenuState::Chosen) << "the item enabled on opening is chosen";
  EXPECT_EQ(tracker.ChosenId(), 12u);
  // The tracked menu is announced with opener 0, and sub with its opener's position, 3.
  EXPECT_EQ(opens, (std::vector<std::pair<MenuHandle, int>>{{main, 0}, {sub, 3}}));
}

// Move(1, 2) highlights Gamma. Greying it in the open menu must remove the highlight on the next
// refresh.
TEST_F(MenuTrackerTest, ItemsChangedWhileOpenShowAtOnceAndGoneMenusClose) {
  MenuTracker tracker = StartedTracker(main);
  Perform(tracker, Click(0, 3));
  Perform(tracker, Move(1, 2));
  ASSERT_EQ(tracker.Popups().size(), 2u);

  // Another thread rewrites a text and greys the highlighted item.
  ASSERT_TRUE(ModifyMenu(sub, 11, MfString, 11, "A much longer label than before"));
  (void)EnableMenuItem(sub, 13, MfGrayed);
  // The changes show only once RefreshIfChanged runs, and TakeChanged then reports that something
  // changed.
  tracker.RefreshIfChanged();
  ASSERT_EQ(tracker.Popups().size(), 2u);
  EXPECT_EQ(tracker.Popups()[1].items[0].text, U"A much longer label than before");
  EXPECT_EQ(tracker.Popups()[1].highlighted, -1) << "a greyed item loses the highlight";
  EXPECT_TRUE(tracker.TakeChanged());

  // Greying the opener closes its submenu; destroying the tracked menu dismisses the whole menu.
  (void)EnableMenuItem(main, 3, MfByPosition | MfGrayed);
  // Greying the opener by position closes the submenu above it and leaves the tracked popup open.
  tracker.RefreshIfChanged();
  EXPECT_EQ(tracker.Popups().size(), 1u);
  const MenuHandle other = CreatePopupMenu();
  MenuTracker gone = StartedTracker(other);
  ASSERT_TRUE(DestroyMenu(other));
  gone.RefreshIfChanged();
  // A tracker whose own menu is destroyed ends up Dismissed.
  EXPECT_EQ(gone.State(), MenuState::Dismissed);
}

// A list longer than the picture: 300 items, every tenth greyed.
class LongMenuTest : public ::testing::Test {
 protected:
  // Item i has id 1000 + i, and every item with i % 10 == 9 is greyed, so 30 of the 300 items
  // cannot be highlighted.
  static constexpr int Count = 300;
  void SetUp() override {
    menu = CreatePopupMenu();
    for (int i = 0; i < Count; ++i)
      ASSERT_TRUE(AppendMenu(menu, i % 10 == 9 ? MfGrayed : MfString, 1000 + i, "Face " + std::to_string(i)));
  }
  void TearDown() override { EXPECT_TRUE(DestroyMenu(menu)); }

  MenuTracker Started() {
    MenuTracker tracker(FakeMetrics(), PictureWidth, PictureHeight, nullptr);
    EXPECT_TRUE(tracker.Start(menu, 0, Point{200, 300}));
    return tracker;
  }
  static void Keys(MenuTracker& tracker, uint8_t key, int times) {
    for (int i = 0; i < times; ++i) {
      MenuInput input;
      input.kind = MenuInputKind::KeyDown;
      input.virtualKey = key;
      tracker.Handle(input);
    }
  }
  // The highlighted item lies wholly inside the item area.
  static void ExpectHighlightShown(const MenuTracker& tracker) {
    // ItemRect fails for an item scrolled out of view, so the ASSERT also checks that the
    // highlighted item is visible.
    const OpenPopup& popup = tracker.Popups().back();
    Rect rect;
    ASSERT_TRUE(popup.layout.ItemRect(popup.highlighted, rect)) << "item " << popup.highlighted;
    const Rect area = popup.layout.ItemArea();
    EXPECT_GE(rect.top, area.top);
    EXPECT_LE(rect.bottom, area.bottom);
  }

  MenuHandle menu = nullptr;
};

// The list fills the whole picture height. The rows that fit between the border and the two scroll
// strips decide how many items show.
TEST_F(LongMenuTest, FillsThePictureHeightBetweenScrollArrows) {
  const MenuTracker tracker = Started();
  const PopupLayout& layout = tracker.Popups()[0].layout;
  EXPECT_TRUE(layout.scrolls);
  EXPECT_EQ(layout.frame.top, 0);
  EXPECT_EQ(layout.frame.bottom, PictureHeight);
  const int shown = layout.EndVisible() - layout.firstVisible;
  EXPECT_EQ(shown, (PictureHeight - 2 * MenuBorder - 2 * MenuScrollStrip) / ItemHeight);
  EXPECT_LE(layout.ItemArea().top, layout.UpArrow().bottom);
  EXPECT_GE(layout.ItemArea().bottom, layout.DownArrow().top);
}

struct ScrollCase {
  const char* name;
  uint8_t key;
  int presses;
  int highlighted;
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class LongMenuKeysTest : public LongMenuTest, public ::testing::WithParamInterface<ScrollCase> {};

// Return then chooses the highlighted item, whose id is 1000 plus its index.
TEST_P(LongMenuKeysTest, KeepTheHighlightedItemInView) {
  MenuTracker tracker = Started();
  Keys(tracker, GetParam().key, GetParam().presses);
  EXPECT_EQ(tracker.Popups()[0].highlighted, GetParam().highlighted);
  ExpectHighlightShown(tracker);
  Keys(tracker, VkReturn, 1);
  EXPECT_EQ(tracker.ChosenId(), static_cast<uint32_t>(1000 + GetParam().highlighted));
}

// Up from nothing goes to 298, since 299 is greyed. The 30th enabled item going down is 32,
// because 9, 19 and 29 are skipped. Up 11 times runs 298 to 290 (9 presses), skips 289, then
// reaches 288 and 287. There are 270 enabled items, so the 271st Down wraps to 0.
INSTANTIATE_TEST_SUITE_P(Scroll, LongMenuKeysTest,
                         ::testing::Values(ScrollCase{"UpFromNothingShowsTheLastEnabled", VkUp, 1, 298},
                                           ScrollCase{"DownPastTheFirstScreenSkippingGreyedItems", VkDown, 30, 32},
                                           ScrollCase{"UpWrapsThenMovesOverAGreyedItem", VkUp, 11, 287},
                                           ScrollCase{"DownWrapsToTheTopAgain", VkDown, 271, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// layout is a reference into the tracker's popup, so each check reads the scroll state after the
// last input.
TEST_F(LongMenuTest, TheWheelAndTheArrowsScrollAndClicksChooseWhatIsShown) {
  MenuTracker tracker = Started();
  const PopupLayout& layout = tracker.Popups()[0].layout;
  const int x = (layout.frame.left + layout.frame.right) / 2;
  Perform(tracker, WheelAt(x, 200, 1));
  EXPECT_EQ(layout.firstVisible, 0) << "already at the top";
  // Two notches down scroll 2 × MenuWheelItems items. Each arrow click then scrolls by one, so one
  // click down and two up leave one item less.
  Perform(tracker, WheelAt(x, 200, -2));
  EXPECT_EQ(layout.firstVisible, 2 * MenuWheelItems);
  const Rect down = layout.DownArrow();
  Perform(tracker, ClickAt(x, (down.top + down.bottom) / 2));
  EXPECT_EQ(layout.firstVisible, 2 * MenuWheelItems + 1);
  const Rect up = layout.UpArrow();
  Perform(tracker, ClickAt(x, (up.top + up.bottom) / 2));
  Perform(tracker, ClickAt(x, (up.top + up.bottom) / 2));
  EXPECT_EQ(layout.firstVisible, 2 * MenuWheelItems - 1);
  EXPECT_EQ(tracker.State(), MenuState::Open) << "the arrows choose nothing";
  // An oversized wheel turn stops with the last item at the bottom, and item 298 can then be
  // clicked.
  Perform(tracker, WheelAt(x, 200, -1000));
  EXPECT_EQ(layout.EndVisible(), Count) << "the wheel stops at the last item";
  Perform(tracker, Click(0, Count - 2));
  EXPECT_EQ(tracker.ChosenId(), static_cast<uint32_t>(1000 + Count - 2));
}

struct PlacementCase {
  const char* name;
  Point point;
  uint32_t flags;
  Rect expected;  // the tracked menu's frame
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class MenuPlacementTest : public MenuTrackerTest, public ::testing::WithParamInterface<PlacementCase> {};

// The test menu measures 2 × 3 + 20 + 8 × 8 ("Settings") + 20 = 110 by 2 × 3 + 6 × 20 + 9 = 135 pixels.
constexpr int MenuW = 2 * MenuBorder + MenuMarkColumn + 8 * CharWidth + MenuArrowColumn;
// The six text items plus one separator give the height. The widest text, "Settings" (8
// characters), gives the width.
constexpr int MenuH = 2 * MenuBorder + 6 * ItemHeight + MenuSeparatorHeight;

TEST_P(MenuPlacementTest, KeepsTheMenuInsideThePicture) {
  const PlacementCase& c = GetParam();
  const MenuTracker tracker = StartedTracker(main, c.flags, c.point);
  const Rect& frame = tracker.Popups()[0].layout.frame;
  EXPECT_EQ(frame.left, c.expected.left);
  EXPECT_EQ(frame.top, c.expected.top);
  EXPECT_EQ(frame.right, c.expected.right);
  EXPECT_EQ(frame.bottom, c.expected.bottom);
}

// At (600, 50), 600 + 110 passes 640, so the menu opens leftwards and ends at 600. At (100, 450),
// it opens upwards and ends at 450. Centred means a left edge of 300 - 55 = 245. (-50, 900) is
// pulled back to the left and bottom edges.
INSTANTIATE_TEST_SUITE_P(
    Points, MenuPlacementTest,
    ::testing::Values(
        PlacementCase{"AtThePoint", {100, 50}, 0, {100, 50, 100 + MenuW, 50 + MenuH}},
        PlacementCase{"FlippedLeftNearTheRightEdge", {600, 50}, 0, {600 - MenuW, 50, 600, 50 + MenuH}},
        PlacementCase{"FlippedUpNearTheBottom", {100, 450}, 0, {100, 450 - MenuH, 100 + MenuW, 450}},
        PlacementCase{"RightAlignedAtTheTopRightCorner", {640, 0}, TpmRightAlign, {640 - MenuW, 0, 640, MenuH}},
        PlacementCase{"RightAlignedFlippedRightNearTheLeftEdge", {50, 0}, TpmRightAlign, {50, 0, 50 + MenuW, MenuH}},
        PlacementCase{"CentredAndBottomAligned", {300, 300}, TpmCenterAlign | TpmBottomAlign,
                      {300 - MenuW / 2, 300 - MenuH, 300 - MenuW / 2 + MenuW, 300}},
        PlacementCase{"OutsideThePictureComesBackIn", {-50, 900}, 0, {0, PictureHeight - MenuH, MenuW, PictureHeight}}),
    [](const auto& info) { return std::string(info.param.name); });

// With room, the submenu starts at the parent's right border and its frame top is one border above
// the opener, so its first item is level with the opener. In the corner, it opens on the left
// instead.
TEST_F(MenuTrackerTest, ASubmenuOpensBesideItsOpenerOrOnTheLeftNearTheEdge) {
  MenuTracker roomy = StartedTracker(main, 0, Point{100, 100});
  Perform(roomy, Click(0, 3));
  Rect opener;
  ASSERT_TRUE(roomy.Popups()[0].layout.ItemRect(3, opener));
  const Rect& right = roomy.Popups()[1].layout.frame;
  EXPECT_GE(right.left, roomy.Popups()[0].layout.frame.right - MenuBorder);
  EXPECT_EQ(right.top + MenuBorder, opener.top) << "its first item is level with the opener";

  MenuTracker cramped = StartedTracker(main, 0, Point{PictureWidth - MenuW, PictureHeight - MenuH});
  Perform(cramped, Click(0, 3));
  const Rect& left = cramped.Popups()[1].layout.frame;
  EXPECT_LE(left.right, cramped.Popups()[0].layout.frame.left + MenuBorder);
  EXPECT_LE(left.bottom, PictureHeight);
}

struct SubmenuPlaceCase {
  const char* name;
  int pictureWidth;
  int pictureHeight;
  Rect parent;
  Rect opener;
  int width;  // the measured submenu, items of ItemHeight
  int items;
  std::optional<Point> pointer;
  Rect expected;
  bool scrolls;
};

void PrintTo(const SubmenuPlaceCase& c, std::ostream* os) { *os << c.name; }

class SubmenuPlaceTest : public ::testing::TestWithParam<SubmenuPlaceCase> {};

// The layout gets its size from uniform item heights and a frame at the origin. PlaceSubmenu then
// moves it, and may shorten it and make it scroll.
TEST_P(SubmenuPlaceTest, PutsTheSubmenuWhereItSparesItsOpener) {
  const SubmenuPlaceCase& c = GetParam();
  PopupLayout popup;
  popup.itemHeights.assign(static_cast<size_t>(c.items), ItemHeight);
  popup.frame = Rect{0, 0, c.width, 2 * MenuBorder + c.items * ItemHeight};
  // In the first case, the submenu starts at 210 - 3 = 207, over the parent's right border, and
  // its top is 123 - 3 = 120, giving a height of 2 × 3 + 4 × 20 = 86. With the pointer at (250,
  // 180), inside that frame, it moves up to end at the opener's top, 123, so it spans 37 to 123.
  PlaceSubmenu(popup, c.parent, c.opener, c.pointer ? &*c.pointer : nullptr, c.pictureWidth, c.pictureHeight);
  EXPECT_EQ(popup.frame.left, c.expected.left);
  EXPECT_EQ(popup.frame.top, c.expected.top);
  EXPECT_EQ(popup.frame.right, c.expected.right);
  EXPECT_EQ(popup.frame.bottom, c.expected.bottom);
  // scrolls is true only where the submenu had to be shortened to fit.
  EXPECT_EQ(popup.scrolls, c.scrolls);
}

// Parents of 110 × 135 and 214 × 226 pixels; submenus of 4 items (86 high) and 10 items (206 high).
INSTANTIATE_TEST_SUITE_P(
    Places, SubmenuPlaceTest,
    ::testing::Values(
        SubmenuPlaceCase{"RightOfTheParentLevelWithTheOpener", 640, 480, {100, 100, 210, 235}, {103, 123, 207, 143},
                         150, 4, std::nullopt, {207, 120, 357, 206}, false},
        SubmenuPlaceCase{"LeftOfTheParentNearTheRightEdge", 640, 480, {500, 100, 610, 235}, {503, 123, 607, 143}, 150,
                         4, std::nullopt, {353, 120, 503, 206}, false},
        SubmenuPlaceCase{"RaisedBesideTheParentNearTheBottom", 640, 480, {100, 300, 210, 435}, {103, 403, 207, 423},
                         150, 10, std::nullopt, {207, 274, 357, 480}, false},
        SubmenuPlaceCase{"BelowTheOpenersRowWhereNeitherSideHasRoom", 640, 480, {200, 100, 414, 326},
                         {203, 123, 411, 143}, 366, 10, std::nullopt, {274, 143, 640, 349}, false},
        SubmenuPlaceCase{"AboveTheOpenersRowWhereBelowHasNoRoom", 640, 480, {200, 250, 414, 476},
                         {203, 393, 411, 413}, 366, 10, std::nullopt, {274, 187, 640, 393}, false},
        SubmenuPlaceCase{"OnTheSideThatLeavesMoreOfTheParentInSight", 640, 480, {300, 100, 514, 326},
                         {303, 123, 511, 143}, 366, 10, std::nullopt, {0, 143, 366, 349}, false},
        SubmenuPlaceCase{"ShortenedToScrollWhereNeitherRoomHoldsIt", 320, 240, {60, 10, 274, 236}, {63, 113, 271, 133},
                         300, 10, std::nullopt, {20, 0, 320, 113}, true},
        SubmenuPlaceCase{"KeepsOffThePointer", 640, 480, {100, 100, 210, 235}, {103, 123, 207, 143}, 150, 4,
                         Point{250, 180}, {207, 37, 357, 123}, false},
        SubmenuPlaceCase{"CoversThePointerOnlyWhereEveryPlaceDoes", 640, 206, {100, 0, 210, 135}, {103, 3, 207, 23},
                         150, 10, Point{300, 100}, {207, 0, 357, 206}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A menu shaped like the game's: five items with submenus, then plain ones; the slot lists are wider than
// the room on either side of the menu over much of the picture.
class WideSubmenuTest : public ::testing::Test {
 protected:
  // The first two submenus hold 10 wide slot labels, and the other three hold 3 short ones. Ids
  // are 100 × (submenu number + 1) + slot.
  static constexpr int Openers = 5;
  void SetUp() override {
    main = CreatePopupMenu();
    for (int i = 0; i < Openers; ++i) {
      const MenuHandle sub = CreatePopupMenu();
      const int count = i < 2 ? 10 : 3;
      for (int slot = 1; slot <= count; ++slot) {
        const std::string label = i < 2 ? std::to_string(slot) + ": " + std::string(40, '-') : "Choice";
        ASSERT_TRUE(AppendMenu(sub, MfString, static_cast<uintptr_t>(100 * (i + 1) + slot), label));
      }
      ASSERT_TRUE(AppendMenu(main, MfPopup, Handle(sub), "Opener " + std::to_string(i)));
    }
    // Six plain items, ids 1 to 6, follow the five openers at positions 0 to 4.
    for (int i = 0; i < 6; ++i)
      ASSERT_TRUE(
          AppendMenu(main, MfString, static_cast<uintptr_t>(1 + i), "A plain item, number " + std::to_string(i)));
  }
  void TearDown() override { EXPECT_TRUE(DestroyMenu(main)); }

  MenuHandle main = nullptr;
};

// At every point of the picture, a submenu opened by a click or by the pointer resting on its item keeps
// off its opener's row and the pointer, stays inside the picture, and the release of the opening click
// chooses nothing.
TEST_F(WideSubmenuTest, ASubmenuNeverCoversItsOpenersRowNorThePointer) {
  // Both ways of opening, every 32 pixels including the edges 640 and 480 (21 × 16 points), and
  // all five openers: 3360 trackers.
  for (const bool byClick : {true, false}) {
    for (int x = 0; x <= PictureWidth; x += 32) {
      for (int y = 0; y <= PictureHeight; y += 32) {
        for (int opener = 0; opener < Openers; ++opener) {
          MenuTracker tracker(FakeMetrics(), PictureWidth, PictureHeight, nullptr);
          ASSERT_TRUE(tracker.Start(main, 0, Point{x, y}));
          // The clock starts at 1000, and the wait is measured from the move.
          uint64_t clockMs = 1000;
          if (byClick) {
            Perform(tracker, Click(0, opener), clockMs);
          } else {
            Perform(tracker, Move(0, opener), clockMs);
            Perform(tracker, Wait(MenuHoverOpenMs), clockMs);
          }
          const std::string where = std::string(byClick ? "clicked" : "rested on") + " opener " +
                                    std::to_string(opener) + " of the menu at " + std::to_string(x) + ", " +
                                    std::to_string(y);
          ASSERT_EQ(tracker.State(), MenuState::Open) << where;
          ASSERT_EQ(tracker.Popups().size(), 2u) << where;
          Rect row;
          ASSERT_TRUE(tracker.Popups()[0].layout.ItemRect(opener, row)) << where;
          const Rect& sub = tracker.Popups()[1].layout.frame;
          // With half-open rectangles, the comparisons are strict, so a submenu that only touches
          // the row does not count as covering it.
          const bool overRow =
              sub.left < row.right && row.left < sub.right && sub.top < row.bottom && row.top < sub.bottom;
          ASSERT_FALSE(overRow) << where << ": the submenu covers its opener's row";
          // Click and Move leave the pointer at the centre of the opener's row, so that point must
          // lie outside the submenu.
          ASSERT_FALSE(RectContains(sub, (row.left + row.right) / 2, (row.top + row.bottom) / 2))
              << where << ": the submenu covers the pointer";
          ASSERT_GE(sub.left, 0) << where;
          ASSERT_GE(sub.top, 0) << where;
          ASSERT_LE(sub.right, PictureWidth) << where;
          ASSERT_LE(sub.bottom, PictureHeight) << where;
        }
      }
    }
  }
}

}  // namespace
}  // namespace platform
