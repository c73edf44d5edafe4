// One selection area: its setters, the key sequence stored last key first, the rectangle test with both
// edges inside, and the centre of any rectangle, the whole 32-bit range included.
#include "text/select_area.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace text {
namespace {

using Keys = std::array<int32_t, KeySequenceLength>;

TEST(SelectAreaTest, AKeySequenceIsStoredLastKeyFirst) {
  struct Case {
    const char* what;
    Keys given;
    Keys stored;
  };
  const Case cases[] = {
      {"three keys", {0x41, 0x42, 0x43}, {0x43, 0x42, 0x41}},
      {"one key", {0x0D}, {0x0D}},
      {"no key at all", {}, {}},
      {"all sixteen: no end mark",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      // A zero inside the given keys ends the stored sequence where it falls.
      {"a gap inside", {0x41, 0, 0x43}, {0x43, 0, 0x41}},
  };
  for (const Case& c : cases) {
    SelectArea area;
    area.SetKeySequence(c.given);
    EXPECT_EQ(area.kind, SelectAreaKind::KeySequence) << c.what;
    EXPECT_EQ(area.sequence, c.stored) << c.what;
  }
}

TEST(SelectAreaTest, SettersChooseTheKind) {
  SelectArea area;
  area.SetRect(1, 2, 3, 4);
  EXPECT_EQ(area.kind, SelectAreaKind::Rectangle);
  EXPECT_EQ(area.rect.right, 3);
  area.SetMouseTrigger(WheelDown);
  EXPECT_EQ(area.kind, SelectAreaKind::MouseButton);
  EXPECT_EQ(area.trigger, WheelDown);
  EXPECT_EQ(area.rect.bottom, 4);  // a mouse trigger may keep a rectangle that limits it
  area.SetKeyTriggerRepeat(0x26, 1);
  EXPECT_EQ(area.kind, SelectAreaKind::Key);
  EXPECT_EQ(area.repeatOrHeld, 1);
  area.SetKeyTrigger(0x20);
  EXPECT_EQ(area.trigger, 0x20);
  EXPECT_EQ(area.repeatOrHeld, 0);
  area.SetMessageTrigger(0x8064);
  EXPECT_EQ(area.kind, SelectAreaKind::Message);
  EXPECT_EQ(area.message, 0x8064);
}

TEST(SelectAreaTest, BothEdgesAreInside) {
  SelectArea area;
  area.SetRect(10, 20, 30, 40);
  EXPECT_TRUE(area.Holds(10, 20));
  EXPECT_TRUE(area.Holds(30, 40));
  EXPECT_FALSE(area.Holds(9, 20));
  EXPECT_FALSE(area.Holds(31, 40));
  EXPECT_FALSE(area.Holds(30, 41));
}

TEST(SelectAreaTest, TheCentreOfAnyRectangle) {
  struct Case {
    platform::Rect rect;
    platform::Point centre;
  };
  const Case cases[] = {
      {{0, 0, 100, 50}, {50, 25}},
      {{10, 10, 13, 13}, {11, 11}},
      // Halves truncate toward zero.
      {{-5, -5, 0, 0}, {-3, -3}},
      // The whole coordinate range: its width does not fit in 32 bits, its centre does.
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {-1, -1}},
      {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}},
      {{0, INT_MIN, INT_MAX, 0}, {INT_MAX / 2, INT_MIN / 2}},
  };
  for (const Case& c : cases) {
    SelectArea area;
    area.SetRect(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
    const platform::Point got = area.Centre();
    EXPECT_EQ(got.x, c.centre.x) << c.rect.left << ".." << c.rect.right;
    EXPECT_EQ(got.y, c.centre.y) << c.rect.top << ".." << c.rect.bottom;
  }
}

}  // namespace
}  // namespace text
