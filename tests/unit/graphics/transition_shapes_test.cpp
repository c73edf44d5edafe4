// The line transitions' geometry: which lines each step copies, and when the steps are due.
#include "graphics/transition_shapes.h"

#include <gtest/gtest.h>

#include <string>

namespace graphics {
namespace {

constexpr uint32_t Old = 0x00000000;
constexpr uint32_t New = 0x00FFFFFF;

// A one-row (or one-column) picture as a string: '#' new, '.' old.
std::string Line(const Surface& back, bool column) {
  std::string line;
  const int count = column ? back.Height() : back.Width();
  for (int i = 0; i < count; ++i) line += ((column ? back.Row(i)[0] : back.Row(0)[i]) & 0xFFFFFF) == New ? '#' : '.';
  return line;
}

TEST(TransitionWipes, StripsCrossTheRectangle) {
  struct Case {
    int32_t kind;
    platform::Rect rect;
    int32_t w;
    int32_t count;
    int32_t k;
    platform::Rect strip;
  };
  const Case cases[] = {
      {3, {0, 0, 640, 480}, 8, 80, 0, {0, 0, 8, 480}},
      {3, {0, 0, 640, 480}, 4, 160, 159, {636, 0, 640, 480}},
      {4, {0, 0, 100, 10}, 8, 13, 0, {92, 0, 100, 10}},
      {4, {0, 0, 100, 10}, 8, 13, 12, {0, 0, 4, 10}},
      {5, {10, 20, 30, 45}, 8, 4, 3, {10, 44, 30, 45}},
      {6, {10, 20, 30, 45}, 8, 4, 1, {10, 29, 30, 37}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WipeStripCount(c.kind, c.rect, c.w), c.count) << c.kind;
    const platform::Rect s = WipeStrip(c.kind, c.rect, c.k, c.w);
    EXPECT_EQ((std::array{s.left, s.top, s.right, s.bottom}), (std::array{c.strip.left, c.strip.top, c.strip.right, c.strip.bottom}))
        << "kind " << c.kind << " strip " << c.k;
  }
}

TEST(TransitionBlinds, EachStepFillsOneOffsetOfEveryBand) {
  struct Case {
    int32_t kind;
    int32_t lastStep;  // steps 0..lastStep are run
    const char* line;  // 40 pixels, the rectangle starting at 2
  };
  const Case cases[] = {
      {7, 0, "..#...............#...............#....."},
      {7, 2, "..###.............###.............###..."},
      {8, 0, "..#...............#...............#....."},
      {8, 1, ".##..............##..............##....."},
      {8, 2, "###.............###.............###....."},
      {9, 1, "..##..............##..............##...."},
      {10, 1, ".##..............##..............##....."},
  };
  for (const Case& c : cases) {
    const bool column = c.kind >= 9;
    Surface fresh, back;
    ASSERT_TRUE(fresh.CreateFilled(column ? 1 : 40, column ? 40 : 1, New));
    ASSERT_TRUE(back.CreateFilled(column ? 1 : 40, column ? 40 : 1, Old));
    const platform::Rect rect = column ? platform::Rect{0, 2, 1, 40} : platform::Rect{2, 0, 40, 1};
    for (int32_t k = 0; k <= c.lastStep; ++k) BlindsStep(c.kind, fresh, back, rect, k);
    // Kinds 8 and 10 fill offset -k of each band: left of the rectangle's origin nothing is copied.
    std::string expected = c.line;
    if (c.kind == 8 || c.kind == 10) expected[0] = expected[1] = '.';
    EXPECT_EQ(Line(back, column), expected) << "kind " << c.kind << " step " << c.lastStep;
  }
}

TEST(TransitionStripes, SweepCopiesEveryLineOnceAndIsDueByPosition) {
  EXPECT_EQ(StripePositions(11, {0, 0, 640, 480}).size(), 56u);
  EXPECT_EQ(StripePositions(11, {0, 0, 640, 480}).back(), 880);
  EXPECT_EQ(StripeDue(13, {0, 0, 640, 480}, 368, 1000), 500u);
  for (int32_t kind : {11, 12, 13, 14}) {
    const bool column = kind >= 13;
    Surface fresh, back;
    ASSERT_TRUE(fresh.CreateFilled(column ? 1 : 100, column ? 100 : 1, New));
    ASSERT_TRUE(back.CreateFilled(column ? 1 : 100, column ? 100 : 1, Old));
    const platform::Rect rect = column ? platform::Rect{0, 0, 1, 100} : platform::Rect{0, 0, 100, 1};
    const std::vector<int32_t> positions = StripePositions(kind, rect);
    // After the first step: the line at the starting edge only.
    StripesStep(kind, fresh, back, rect, positions[0]);
    std::string line = Line(back, column);
    EXPECT_EQ(std::count(line.begin(), line.end(), '#'), 1) << kind;
    EXPECT_EQ(line[(kind == 11 || kind == 13) ? 0 : 99], '#') << kind;
    // After the second: also the line 16 further (the first of the next band); then all of them.
    StripesStep(kind, fresh, back, rect, positions[1]);
    line = Line(back, column);
    EXPECT_EQ(line[(kind == 11 || kind == 13) ? 16 : 83], '#') << kind;
    for (size_t i = 2; i < positions.size(); ++i) StripesStep(kind, fresh, back, rect, positions[i]);
    EXPECT_EQ(Line(back, column), std::string(100, '#')) << kind;
  }
}

}  // namespace
}  // namespace graphics
