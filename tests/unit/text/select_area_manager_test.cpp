// The selection areas of a wait: the list sorted by number, hit tests, the matching of keys, sequences,
// buttons, the wheel and messages, focus moved by the mouse and the arrow keys, the decision, the sprites
// each state shows, and the wait itself (a decision, a time-out, a held button, the window's destruction,
// the program's requests and a full listener table).
#include "text/select_area_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/system_record.h"
#include "graphics/sprite.h"
#include "platform/cursor.h"
#include "platform/input.h"
#include "support/cursor_writer.h"
#include "support/time_scale.h"
#include "unit/text/player_input_fixture.h"
#include "window/game_window.h"

namespace text {
namespace {

using platform::LParam;
using platform::WParam;

// The value NumberOf gives for a null area and that the cases expect when no area is focused or
// decided. Wait itself returns -1 in that case, so the wait tests compare against -1 instead.
constexpr int32_t Nothing = INT_MIN;  // no area focused or decided

// These flags are written as designated initializers such as {.disabled = true}; every flag left
// out stays false.
struct Flags {
  bool disabled = false;
  bool hiddenFromKeys = false;
  bool notDecidable = false;
  bool repeatOrHeld = false;
};

// One area of a case: its number, what it reacts to, and its flags.
struct AreaSpec {
  // The number given to AddArea, which decides where the area sits in the manager's sorted list.
  int32_t number = 0;
  // The setter to apply to the new area, run by Add before the flags are copied over.
  std::function<void(SelectArea&)> make;
  Flags flags;
};

// The coordinates are captured by value, so one spec can be copied into many cases (as the menu
// vectors are) and still build a fresh area each time.
AreaSpec Rect(int32_t number, int32_t l, int32_t t, int32_t r, int32_t b, Flags flags = {}) {
  return {number, [=](SelectArea& a) { a.SetRect(l, t, r, b); }, flags};
}
AreaSpec Key(int32_t number, int32_t key, Flags flags = {}) {
  return {number, [=](SelectArea& a) { a.SetKeyTrigger(key); }, flags};
}
// Given keys fill the array from index 0, and the rest stay zero. The list must not hold more than
// KeySequenceLength keys.
AreaSpec Sequence(int32_t number, std::vector<int32_t> keys, Flags flags = {}) {
  return {number,
          [=](SelectArea& a) {
            std::array<int32_t, KeySequenceLength> all{};
            for (size_t i = 0; i < keys.size(); ++i) all[i] = keys[i];
            a.SetKeySequence(all);
          },
          flags};
}
// The limit is written after SetMouseTrigger, so it stays on the area. The cases expect the
// default all-zero limit to match a click anywhere, and a real rectangle to confine the button to
// it.
AreaSpec Mouse(int32_t number, int32_t button, platform::Rect limit = {}, Flags flags = {}) {
  return {number,
          [=](SelectArea& a) {
            a.SetMouseTrigger(button);
            a.rect = limit;
          },
          flags};
}
AreaSpec OnMessage(int32_t number, int32_t message, Flags flags = {}) {
  return {number, [=](SelectArea& a) { a.SetMessageTrigger(message); }, flags};
}

// Runs the spec's setter on the new area, then turns each flag into 0 or 1. It returns the
// manager's own area so that a test can still change its kind or other fields.
SelectArea* Add(SelectAreaManager& manager, const AreaSpec& spec) {
  SelectArea* area = manager.AddArea(spec.number);
  spec.make(*area);
  area->disabled = spec.flags.disabled ? 1 : 0;
  area->hiddenFromKeys = spec.flags.hiddenFromKeys ? 1 : 0;
  area->notDecidable = spec.flags.notDecidable ? 1 : 0;
  // SetKeyTrigger resets repeatOrHeld to 0, so this runs after the setter. It is written only when
  // the flag is asked for, leaving whatever the setter chose otherwise.
  if (spec.flags.repeatOrHeld) area->repeatOrHeld = 1;
  return area;
}

using texttest::Input;
using texttest::KeyDown;
using texttest::KeyRepeat;
using texttest::LeftDown;
using texttest::Message;
using texttest::MiddleDown;
using texttest::Move;
using texttest::RightDown;
using texttest::VkReturn;
using texttest::Wheel;

constexpr int32_t VkA = 0x41;
constexpr int32_t VkB = 0x42;
constexpr int32_t VkC = 0x43;

// Lets EXPECT_EQ compare a possibly null area with a plain number.
int32_t NumberOf(const SelectArea* area) { return area != nullptr ? area->number : Nothing; }

class SelectAreaManagerTest : public testing::Test {
 protected:
  // Each test starts from a reset system record, so settings such as the decide key or the select
  // cursor do not leak between tests.
  void SetUp() override { core::systemRecord.Reset(nullptr); }  // decide key Return

  // The window is never started here. These tests drive the manager by calling OnMessage directly
  // with a null window handle.
  window::GameWindow game;
};

// Equal numbers keep their insertion order: the second 5 lands after the first, and FindArea
// returns the first.
TEST_F(SelectAreaManagerTest, AreasAreKeptInOrderOfTheirNumbers) {
  SelectAreaManager manager(game);
  SelectArea* five = manager.AddArea(5);
  manager.AddArea(2);
  SelectArea* secondFive = manager.AddArea(5);
  manager.AddArea(1);
  std::vector<int32_t> numbers;
  for (const auto& area : manager.Areas()) numbers.push_back(area->number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 5, 5}));
  EXPECT_EQ(manager.Areas()[2].get(), five);
  EXPECT_EQ(manager.Areas()[3].get(), secondFive);
  EXPECT_EQ(manager.FindArea(5), five);
  EXPECT_EQ(manager.FindArea(3), nullptr);

  // A new area is zero-filled: a rectangle with an empty rectangle.
  EXPECT_EQ(five->kind, SelectAreaKind::Rectangle);
  EXPECT_EQ(five->state, AreaNotShown);

  // Focusing the area about to be removed shows that RemoveArea also drops the focus when it
  // points at that area.
  manager.SetFocus(five);
  // Only the first area numbered 5 goes. FindArea then finds the second one, and three areas
  // remain.
  manager.RemoveArea(5);
  EXPECT_EQ(manager.Focus(), nullptr);
  EXPECT_EQ(manager.FindArea(5), secondFive);
  manager.RemoveArea(7);  // none: nothing happens
  EXPECT_EQ(manager.Areas().size(), 3u);
  manager.Clear();
  EXPECT_TRUE(manager.Areas().empty());
}

// Areas 1 to 4 sit in this order. A point inside several rectangles gives the later one, even if
// it is disabled: (60, 60) lies in areas 1 and 2 and gives 2. Both edges count as inside, so (100,
// 100) and (150, 150) still hit area 2.
TEST_F(SelectAreaManagerTest, HitTestTakesTheLastRectangleHoldingThePoint) {
  SelectAreaManager manager(game);
  Add(manager, Rect(1, 0, 0, 100, 100));
  Add(manager, Rect(2, 50, 50, 150, 150, {.disabled = true}));
  // This button area and the hover area below both cover (151, 151), yet that point hits nothing.
  // The hit test counts only rectangle areas.
  Add(manager, Mouse(3, MouseLeft, {0, 0, 200, 200}));
  AreaSpec hover = Rect(4, 0, 0, 200, 200);
  // Changing the kind after Add turns this rectangle into a hover area while keeping its
  // rectangle.
  Add(manager, hover)->kind = SelectAreaKind::Hover;
  struct Case {
    int x, y;
    int32_t hit;
  };
  const Case cases[] = {{10, 10, 1}, {60, 60, 2}, {100, 100, 2}, {150, 150, 2}, {151, 151, Nothing}, {-1, 0, Nothing}};
  for (const Case& c : cases) EXPECT_EQ(NumberOf(manager.HitTest(c.x, c.y)), c.hit) << c.x << "," << c.y;
}

// The messages of a case go to OnMessage in order; then the focused and decided areas are compared.
struct MessageCase {
  // The case's label, streamed into each failed expectation.
  const char* what;
  std::vector<AreaSpec> areas;
  std::vector<Input> messages;
  // The area number expected to hold the focus after the last message, or Nothing.
  int32_t focus;
  int32_t decided;
};

// Each case gets a fresh manager, so focus, decision and key history never carry over from one
// case to the next.
void RunMessageCases(window::GameWindow& game, const std::vector<MessageCase>& cases) {
  for (const MessageCase& c : cases) {
    SelectAreaManager manager(game);
    for (const AreaSpec& spec : c.areas) Add(manager, spec);
    // Every message is expected to be reported as handled, even one that matches no area.
    for (const Input& sent : c.messages) EXPECT_TRUE(manager.OnMessage(nullptr, sent.message, sent.wParam, sent.lParam));
    EXPECT_EQ(NumberOf(manager.Focus()), c.focus) << c.what;
    EXPECT_EQ(NumberOf(manager.Decided()), c.decided) << c.what;
  }
}

TEST_F(SelectAreaManagerTest, KeysAndKeySequences) {
  // The sequence cases rely on the key history being compared newest key first. C C A B matches A
  // B because only the last two entries count. Auto-repeats are left out of the history. Key(2,
  // VkB) comes first in the list, yet the sequence 6 still wins on its last key.
  RunMessageCases(game, {
      {"a key area decides", {Key(3, VkA)}, {KeyDown(VkA)}, 3, 3},
      {"another key does not", {Key(3, VkA)}, {KeyDown(VkB)}, Nothing, Nothing},
      {"an auto-repeat does not", {Key(3, VkA)}, {KeyRepeat(VkA)}, Nothing, Nothing},
      {"an auto-repeat does when the area repeats", {Key(3, VkA, {.repeatOrHeld = true})}, {KeyRepeat(VkA)}, 3, 3},
      {"the first key area in list order", {Key(4, VkA), Key(3, VkA)}, {KeyDown(VkA)}, 3, 3},
      {"a disabled key never matches", {Key(3, VkA, {.disabled = true})}, {KeyDown(VkA)}, Nothing, Nothing},
      {"a key that may not decide does nothing", {Key(3, VkA, {.notDecidable = true})}, {KeyDown(VkA)}, Nothing,
       Nothing},
      {"a sequence typed in order", {Sequence(6, {VkA, VkB, VkC})}, {KeyDown(VkA), KeyDown(VkB), KeyDown(VkC)}, 6, 6},
      {"keys before the sequence do not matter",
       {Sequence(6, {VkA, VkB})},
       {KeyDown(VkC), KeyDown(VkC), KeyDown(VkA), KeyDown(VkB)},
       6,
       6},
      {"a sequence in the wrong order", {Sequence(6, {VkA, VkB, VkC})}, {KeyDown(VkC), KeyDown(VkB), KeyDown(VkA)},
       Nothing, Nothing},
      {"auto-repeats stay out of the key history",
       {Sequence(6, {VkA, VkB})},
       {KeyDown(VkA), KeyRepeat(VkA), KeyRepeat(VkA), KeyDown(VkB)},
       6,
       6},
      {"a key typed twice is two entries", {Sequence(6, {VkA, VkB})}, {KeyDown(VkA), KeyDown(VkA)}, Nothing, Nothing},
      {"a sequence wins over a key of its last key",
       {Key(2, VkB), Sequence(6, {VkA, VkB})},
       {KeyDown(VkA), KeyDown(VkB)},
       6,
       6},
      {"an empty sequence matches every key-down", {Sequence(6, {})}, {KeyDown(VkC)}, 6, 6},
  });
}

TEST_F(SelectAreaManagerTest, TheArrowKeysMoveTheFocus) {
  // Area 2 is a key area, 3 is disabled and 4 is hidden from keys. From area 1, the next rectangle
  // the keys can reach is therefore 5, as the "passed by" case shows.
  const std::vector<AreaSpec> menu = {
      Rect(1, 0, 0, 10, 10), Key(2, VkA), Rect(3, 20, 0, 30, 10, {.disabled = true}),
      Rect(4, 40, 0, 50, 10, {.hiddenFromKeys = true}), Rect(5, 60, 0, 70, 10), Rect(6, 80, 0, 90, 10),
  };
  // Down, Right, Numpad2 and Numpad6 step forward; Up, Left, Numpad8 and Numpad4 step back.
  // Example: Up focuses 6, Left moves back past 4 and 3 to 5, and Numpad4 reaches 1. Steps never
  // wrap past either end.
  RunMessageCases(game, {
      {"the decide key with nothing focused decides nothing", menu, {KeyDown(VkReturn)}, Nothing, Nothing},
      {"down focuses the first eligible rectangle", menu, {KeyDown(VkDown)}, 1, Nothing},
      {"then the decide key decides it", menu, {KeyDown(VkDown), KeyDown(VkReturn)}, 1, 1},
      {"an auto-repeated decide key does not", menu, {KeyDown(VkDown), KeyRepeat(VkReturn)}, 1, Nothing},
      {"disabled and hidden rectangles are passed by", menu, {KeyDown(VkDown), KeyDown(VkRight)}, 5, Nothing},
      {"up with nothing focused starts at the last", menu, {KeyDown(VkUp)}, 6, Nothing},
      {"no wrap-around at the end", menu, {KeyDown(VkUp), KeyDown(VkNumpad2)}, 6, Nothing},
      {"no wrap-around at the start", menu, {KeyDown(VkNumpad6), KeyDown(VkNumpad8)}, 1, Nothing},
      {"left and the number pad go back", menu,
       {KeyDown(VkUp), KeyDown(VkLeft), KeyDown(VkNumpad4)}, 1, Nothing},
      {"other keys leave the focus", menu, {KeyDown(VkDown), KeyDown(VkC)}, 1, Nothing},
      {"a focused area that may not decide is not decided",
       {Rect(1, 0, 0, 10, 10, {.notDecidable = true})},
       {KeyDown(VkDown), KeyDown(VkReturn)},
       1,
       Nothing},
      {"only rectangles take the focus by keys", {Key(2, VkA), Mouse(3, MouseLeft)}, {KeyDown(VkDown)}, Nothing,
       Nothing},
  });
}

TEST_F(SelectAreaManagerTest, TheMouseFocusesAndDecides) {
  // The disabled rectangle 2 lets the cases check that neither moves nor clicks reach a disabled
  // area.
  const std::vector<AreaSpec> two = {Rect(1, 0, 0, 10, 10), Rect(2, 20, 0, 30, 10, {.disabled = true})};
  // Moving off every rectangle or onto a disabled one keeps the old focus. A left-button area that
  // may not decide stays silent, yet a right-button one still decides. A wheel turn of 120 matches
  // WheelUp and -120 matches WheelDown.
  RunMessageCases(game, {
      {"a move over a rectangle focuses it", two, {Move(5, 5)}, 1, Nothing},
      {"a move onto a disabled rectangle keeps the focus", two, {Move(5, 5), Move(25, 5)}, 1, Nothing},
      {"a move off every rectangle keeps the focus", two, {Move(5, 5), Move(50, 50)}, 1, Nothing},
      {"a click decides the rectangle under it", two, {LeftDown(5, 5)}, 1, 1},
      {"a click on a disabled rectangle decides nothing", two, {Move(5, 5), LeftDown(25, 5)}, 1, Nothing},
      {"a click outside every area decides nothing", two, {LeftDown(50, 50)}, Nothing, Nothing},
      {"a rectangle that may not decide takes the focus but no click",
       {Rect(1, 0, 0, 10, 10, {.notDecidable = true})},
       {Move(5, 5), LeftDown(5, 5)},
       1,
       Nothing},
      {"the later of overlapping rectangles", {Rect(1, 0, 0, 10, 10), Rect(2, 5, 5, 20, 20)}, {LeftDown(7, 7)}, 2, 2},
      {"a left-button area anywhere", {Mouse(7, MouseLeft)}, {LeftDown(300, 200)}, 7, 7},
      {"a left-button area limited to a rectangle",
       {Mouse(7, MouseLeft, {0, 0, 10, 10})},
       {LeftDown(300, 200)},
       Nothing,
       Nothing},
      {"a rectangle under the click wins over a button area", {Mouse(7, MouseLeft), Rect(1, 0, 0, 10, 10)},
       {LeftDown(5, 5)}, 1, 1},
      {"a left click on a left-button area that may not decide",
       {Mouse(7, MouseLeft, {}, {.notDecidable = true})},
       {LeftDown(5, 5)},
       Nothing,
       Nothing},
      {"a right click decides a right-button area that may not decide",
       {Mouse(9, MouseRight, {}, {.notDecidable = true})},
       {RightDown(5, 5)},
       9,
       9},
      {"a middle click", {Mouse(8, MouseMiddle), Mouse(9, MouseRight)}, {MiddleDown(1, 1)}, 8, 8},
      {"a disabled button area never matches", {Mouse(9, MouseRight, {}, {.disabled = true})}, {RightDown(1, 1)},
       Nothing, Nothing},
      {"the wheel away", {Mouse(4, WheelUp), Mouse(5, WheelDown)}, {Wheel(120)}, 4, 4},
      {"the wheel back", {Mouse(4, WheelUp), Mouse(5, WheelDown)}, {Wheel(-120)}, 5, 5},
      {"a wheel without its area leaves the focus", {Rect(1, 0, 0, 10, 10), Mouse(5, WheelDown)},
       {Move(5, 5), Wheel(120)}, 1, Nothing},
  });
}

TEST_F(SelectAreaManagerTest, WindowMessagesDecideFirst) {
  // A message number used only to build message areas. Hide + 1 serves as a message that no area
  // waits for.
  constexpr uint32_t Hide = 0x8064;
  // Message areas are checked before anything else: a WmKeyDown area decides ahead of the key area
  // for the same key. For one message, the later area wins. If that later area may not decide, the
  // result is nothing; the earlier area is not used instead. A disabled message area still
  // decides.
  RunMessageCases(game, {
      {"a message area decides", {Rect(0, 0, 0, 10, 10), OnMessage(1, Hide)}, {Message(Hide)}, 1, 1},
      {"the later of two for the same message", {OnMessage(1, Hide), OnMessage(2, Hide)}, {Message(Hide)}, 2, 2},
      {"one that may not decide is passed over",
       {OnMessage(1, Hide), OnMessage(2, Hide, {.notDecidable = true})},
       {Message(Hide)},
       Nothing,
       Nothing},
      {"a disabled message area still decides", {OnMessage(1, Hide, {.disabled = true})}, {Message(Hide)}, 1, 1},
      {"a message area for a key message", {OnMessage(3, platform::WmKeyDown), Key(2, VkA)}, {KeyDown(VkA)}, 3, 3},
      {"other messages decide nothing", {OnMessage(1, Hide)}, {Message(Hide + 1)}, Nothing, Nothing},
  });
}

TEST_F(SelectAreaManagerTest, TheWindowsDestructionWakesTheWaiterWithoutADecision) {
  SelectAreaManager manager(game);
  Add(manager, Rect(1, 0, 0, 10, 10));
  // The move focuses area 1 first, so the destruction is seen to clear an existing focus.
  manager.OnMessage(nullptr, platform::WmMouseMove, 0, platform::MakePointLParam(5, 5));
  manager.OnMessage(nullptr, platform::WmDestroy, 0, 0);
  EXPECT_EQ(manager.destroyed, 1);
  EXPECT_EQ(manager.Focus(), nullptr);
  EXPECT_EQ(manager.Decided(), nullptr);
}

TEST_F(SelectAreaManagerTest, TheSelectCursorShowsOverAreasThatAskForIt) {
  // A 2 by 2 picture, turned into a cursor file in memory and loaded, so the test needs no file on
  // disk.
  const testsupport::CursorPicture dot{.width = 2, .height = 2, .pixels = {0xFF000000u, 0xFF000000u, 0, 0}};
  const platform::CursorHandle select = platform::LoadCursorFromMemory(testsupport::WriteCursorFile({dot}));
  ASSERT_NE(select, nullptr);
  // The select cursor is taken from the system record; it is cleared again at the end so later
  // tests do not see it.
  core::systemRecord.SetSelectCursor(select);
  SelectAreaManager manager(game);
  Add(manager, Rect(1, 0, 0, 10, 10))->selectCursor = 1;
  Add(manager, Rect(2, 20, 0, 30, 10));
  (void)platform::SetCursor(nullptr);
  manager.OnMessage(nullptr, platform::WmMouseMove, 0, platform::MakePointLParam(5, 5));
  EXPECT_EQ(platform::GetCursor(), select);
  manager.OnMessage(nullptr, platform::WmMouseMove, 0, platform::MakePointLParam(25, 5));
  EXPECT_EQ(platform::GetCursor(), nullptr) << "over an area without the flag: the normal cursor";
  manager.OnMessage(nullptr, platform::WmMouseMove, 0, platform::MakePointLParam(6, 5));
  EXPECT_EQ(platform::GetCursor(), select);
  manager.OnMessage(nullptr, platform::WmLButtonDown, 0, platform::MakePointLParam(6, 5));
  EXPECT_EQ(platform::GetCursor(), nullptr) << "a decision puts the normal cursor back";
  // Leaves the system record without the cursor this test loaded.
  core::systemRecord.SetSelectCursor(nullptr);
}

// The sprites of an area as the refresh leaves them: normal, focused, disabled (1 shown, 0 hidden).
struct Shown {
  // The visible values of the three sprites, in the order Attach wires them.
  int normal, focus, disabled;
  // The defaulted comparison lets EXPECT_EQ compare whole states at once.
  bool operator==(const Shown&) const = default;
};

// Owns the three sprites whose addresses an area is given, so each sprite's visibility can be read
// back after a refresh.
struct AreaSprites {
  graphics::Sprite normal, focus, disabled;
  void Attach(SelectArea& area) {
    area.normalSprite = &normal;
    area.focusSprite = &focus;
    area.disabledSprite = &disabled;
  }
  Shown Get() const { return {normal.visible, focus.visible, disabled.visible}; }
};

TEST_F(SelectAreaManagerTest, EachStateShowsItsImage) {
  SelectAreaManager manager(game);
  AreaSprites first, second, off, hover, ignoredHover;
  SelectArea* a = Add(manager, Rect(1, 0, 0, 10, 10));
  SelectArea* b = Add(manager, Rect(2, 20, 0, 30, 10));
  // The disabled area shows only its disabled image after the refresh.
  SelectArea* c = Add(manager, Rect(3, 40, 0, 50, 10, {.disabled = true}));
  // This hover area shares area 2's rectangle (20, 0)–(30, 10), so it covers the centre of area 2
  // once that area is focused.
  SelectArea* lit = Add(manager, Rect(10, 20, 0, 30, 10));
  lit->kind = SelectAreaKind::Hover;
  SelectArea* dark = Add(manager, Rect(11, 100, 100, 110, 110));
  dark->kind = SelectAreaKind::Hover;
  first.Attach(*a);
  second.Attach(*b);
  off.Attach(*c);
  hover.Attach(*lit);
  ignoredHover.Attach(*dark);
  // Set beforehand to show that the refresh hides the normal image of the area it focuses.
  second.normal.visible = 1;  // shown by its creator already

  manager.SetFocus(b);
  // The refresh sets each area's state and sprites from focus and disabled. It leaves hover areas
  // untouched, so their sprites stay all hidden.
  manager.RefreshAreas();
  EXPECT_EQ(first.Get(), (Shown{1, 0, 0}));
  EXPECT_EQ(second.Get(), (Shown{0, 1, 0}));
  EXPECT_EQ(off.Get(), (Shown{0, 0, 1}));
  EXPECT_EQ(a->state, AreaNormal);
  EXPECT_EQ(b->state, AreaFocused);
  EXPECT_EQ(c->state, AreaDisabled);
  EXPECT_EQ(hover.Get(), (Shown{0, 0, 0})) << "the refresh leaves hover areas alone";

  // The focused area's centre (25, 5) lights the hover area over it, wherever the cursor is.
  manager.UpdateHoverAreas(-1, -1);
  EXPECT_EQ(hover.Get(), (Shown{0, 1, 0}));
  EXPECT_EQ(lit->state, AreaFocused);
  // Put out, a hover area shows its normal and its third image.
  EXPECT_EQ(ignoredHover.Get(), (Shown{1, 0, 1}));
  EXPECT_EQ(dark->state, AreaNormal);
  // The cursor lights one too.
  manager.UpdateHoverAreas(105, 105);
  EXPECT_EQ(ignoredHover.Get(), (Shown{0, 1, 0}));

  // A focused area that hover areas ignore lights nothing by its centre.
  b->ignoredByHover = 1;
  manager.UpdateHoverAreas(-1, -1);
  EXPECT_EQ(hover.Get(), (Shown{1, 0, 1}));
  EXPECT_EQ(ignoredHover.Get(), (Shown{1, 0, 1}));
}

// The wait itself, with a real game window: the test's thread is the UI thread and serves the window's
// messages while another thread waits, as the engine thread does.
class SelectAreaWaitTest : public testing::Test {
 protected:
  // Each wait test gets its own started window, 64 by 48, and stops it afterwards.
  void SetUp() override { texttest::StartWithWindow(game, 64, 48); }
  void TearDown() override { texttest::StopWithWindow(game); }

  // Runs Wait(ms) on a thread of its own; `during` runs on this thread once the manager listens (or at
  // once when ms is 0), and the window's messages are served until the wait has returned.
  int32_t WaitWhile(SelectAreaManager& manager, int32_t ms, const std::function<void()>& during) {
    // Atomic because the waiter thread writes it while this thread polls it.
    std::atomic<bool> done{false};
    // Written by the waiter thread and read only after join, which orders the two.
    int32_t result = Nothing;
    std::thread waiter([&] {
      result = manager.Wait(ms);
      done = true;
    });
    bool acted = false;
    // A scaled deadline ends the serving loop if the wait does not finish in time.
    const auto limit = std::chrono::steady_clock::now() + testsupport::Scaled(std::chrono::seconds(120));
    while (!done && std::chrono::steady_clock::now() < limit) {
      // The action runs once, and only after the manager's listener is in the window. Input posted
      // earlier would reach no listener.
      if (!acted && game.HasListenerOfKind(window::InputListener::SelectAreasKind)) {
        acted = true;
        // An empty function means the wait must end on its own: a time-out, a held button, an
        // empty list or a full table.
        if (during) during();
      }
      // This thread serves the window's messages, which is how posted input reaches the waiting
      // manager.
      texttest::ServeWindow();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    waiter.join();
    return result;
  }

  void Post(const Input& input) { texttest::Post(game, input); }

  window::GameWindow game;
};

TEST_F(SelectAreaWaitTest, AClickDecidesAndTheListenerLeaves) {
  SelectAreaManager manager(game);
  Add(manager, Rect(1, 0, 0, 10, 10));
  Add(manager, Rect(2, 20, 0, 30, 10));
  // (25, 5) lies in area 2, so the wait returns 2. The wait also removes its listener and leaves
  // area 2 shown as focused before it returns.
  EXPECT_EQ(WaitWhile(manager, WaitForeverMs, [&] { Post(LeftDown(25, 5)); }), 2);
  EXPECT_EQ(manager.waitResult, WaitSignalled);
  EXPECT_FALSE(game.HasListenerOfKind(window::InputListener::SelectAreasKind));
  EXPECT_EQ(manager.Areas()[1]->state, AreaFocused) << "what the click asked to show was shown before Wait returned";
}

TEST_F(SelectAreaWaitTest, KeysMoveTheFocusAndDecide) {
  SelectAreaManager manager(game);
  Add(manager, Rect(1, 0, 0, 10, 10));
  Add(manager, Rect(2, 20, 0, 30, 10));
  EXPECT_EQ(WaitWhile(manager, WaitForeverMs,
                      [&] {
                        // The first Down focuses area 1 and the second moves on to area 2; Return
                        // then decides area 2.
                        Post(KeyDown(VkDown));
                        Post(KeyDown(VkDown));
                        Post(KeyDown(VkReturn));
                      }),
            2);
}

TEST_F(SelectAreaWaitTest, ATimeOutReturnsTheFocusedArea) {
  SelectAreaManager manager(game);
  SelectArea* focused = Add(manager, Rect(3, 0, 0, 10, 10));
  Add(manager, Rect(4, 20, 0, 30, 10));
  manager.SetFocus(focused);
  const auto start = std::chrono::steady_clock::now();
  // With nothing decided, the time-out returns the focused area's number, 3, while Decided stays
  // null.
  EXPECT_EQ(WaitWhile(manager, 50, nullptr), 3);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_EQ(manager.waitResult, WaitTimedOut);
  EXPECT_EQ(manager.Decided(), nullptr);

  // With the focus cleared, the same time-out returns -1.
  manager.ClearFocusAndDecision();
  EXPECT_EQ(WaitWhile(manager, 20, nullptr), -1) << "nothing focused";
}

TEST_F(SelectAreaWaitTest, ANoListWaitsForNothing) {
  SelectAreaManager manager(game);
  // The wait returns -1 even with no time limit and no input.
  EXPECT_EQ(WaitWhile(manager, WaitForeverMs, nullptr), -1);
}

TEST_F(SelectAreaWaitTest, AHeldButtonAnswersAtOnce) {
  SelectAreaManager manager(game);
  Add(manager, Rect(1, 0, 0, 10, 10));
  Add(manager, Mouse(7, MouseLeft, {}, {.repeatOrHeld = true}));
  // The left button is marked held before the wait starts. The area asking for held buttons
  // answers at once, without a listener and without changing focus or decision.
  game.leftInput.held = 1;
  EXPECT_EQ(WaitWhile(manager, WaitForeverMs, nullptr), 7);
  EXPECT_EQ(manager.waitResult, WaitSignalled);
  EXPECT_EQ(manager.Decided(), nullptr) << "neither focus nor decision changes";
}

TEST_F(SelectAreaWaitTest, TheWindowsDestructionEndsTheWait) {
  SelectAreaManager manager(game);
  // The rectangle spans the whole coordinate range, so the area holds any point the window could
  // report.
  Add(manager, Rect(1, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  // Destroying the window ends a wait that has no time limit, with -1, and the listener is gone
  // afterwards.
  EXPECT_EQ(WaitWhile(manager, WaitForeverMs, [&] { game.Destroy(); }), -1);
  EXPECT_EQ(manager.destroyed, 1);
  EXPECT_FALSE(game.HasListenerOfKind(window::InputListener::SelectAreasKind));
}

TEST_F(SelectAreaWaitTest, AQuitRequestEndsTheWait) {
  SelectAreaManager manager(game);
  Add(manager, Rect(1, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  const auto start = std::chrono::steady_clock::now();
  // Setting the quit request while the manager listens ends the wait with -1. The elapsed-time
  // check catches a wait that never noticed the request.
  EXPECT_EQ(WaitWhile(manager, WaitForeverMs, [] { core::systemRecord.quitRequested = 1; }), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::Scaled(std::chrono::seconds(60)))
      << "a wait without end";
}

// Every slot of the window taken: nothing could reach the areas, so the wait ends at once.
class IdleListener : public window::InputListener {
 public:
  // A listener that handles nothing, used only to take up slots in the window's listener table.
  IdleListener() : InputListener(MovieKind) {}
  platform::LResult HandleMessage(platform::WindowHandle, uint32_t, WParam, LParam) override { return 0; }
};

TEST_F(SelectAreaWaitTest, AFullListenerTableFailsTheWait) {
  std::vector<std::unique_ptr<IdleListener>> others;
  // Fills every slot the window has, each addition asserted, so the manager cannot add its own
  // listener.
  for (int i = 0; i < window::GameWindow::ListenerCapacity; ++i) {
    others.push_back(std::make_unique<IdleListener>());
    ASSERT_TRUE(game.AddListener(others.back().get()));
  }
  SelectAreaManager manager(game);
  Add(manager, Rect(1, 0, 0, 10, 10));
  testing::internal::CaptureStderr();
  // The wait fails at once with -1 and sets WaitFailed. The stderr text is captured and checked
  // for "input listeners".
  EXPECT_EQ(WaitWhile(manager, WaitForeverMs, nullptr), -1);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(manager.waitResult, WaitFailed);
  EXPECT_NE(said.find("input listeners"), std::string::npos) << said;
  // Frees the slots so the window is stopped without these listeners.
  for (auto& other : others) game.RemoveListener(other.get());
}

}  // namespace
}  // namespace text
