// The pixel work of the transitions at chosen steps, against the blend and geometry formulas.
#include "graphics/transition_pixels.h"

#include <gtest/gtest.h>

#include <random>

#include "graphics/transition_shapes.h"
#include "transition_fixture.h"

namespace graphics {
namespace {

constexpr uint32_t Old = OldPixel;
constexpr uint32_t New = NewPixel;
using Trio = TransitionTrio;

// old + floor((new - old) * w / 256) per channel.
uint32_t Expected(uint32_t o, uint32_t n, int w) {
  uint32_t result = 0;
  // Only the three low bytes are blended; the result's fourth byte is always 0, which is why
  // callers mask the renderer's pixels to 24 bits.
  for (int shift = 0; shift < 24; shift += 8) {
    const int ov = static_cast<int>((o >> shift) & 0xFF), nv = static_cast<int>((n >> shift) & 0xFF);
    const int d = nv - ov;
    // Integer division truncates toward zero, so a negative difference is rounded away from zero
    // by hand to get the floor. For d = -16 and w = 8: -((128 + 255) / 256) = -1, the floor of
    // -0.5.
    const int step = d >= 0 ? d * w / 256 : -((-d * w + 255) / 256);
    result |= static_cast<uint32_t>(ov + step) << shift;
  }
  return result;
}

// The weights i × 256 / n are 32, 128, 224, 256, 1, 200 and 192, with 256 giving the new picture
// whole. Each colour pair runs both ways so differences take both signs. The third pair mixes
// signs within a pixel: red falls FF to 00, green rises 00 to FF, blue rises 00 to 01.
TEST(TransitionBlend, CrossfadeStepsFollowTheFormula) {
  struct Case {
    uint32_t i, n;
  };
  for (const Case c : {Case{1, 8}, Case{4, 8}, Case{7, 8}, Case{8, 8}, Case{1, 256}, Case{200, 256}, Case{3, 4}}) {
    for (const auto& [o, n] : {std::pair{Old, New}, std::pair{New, Old}, std::pair{0x00FF0000u, 0x0000FF01u}}) {
      Trio trio(9, 3, o, n);
      BlendArea(trio.Pictures(), {0, 0, 9, 3}, c.i * 256 / c.n);
      EXPECT_EQ(trio.At(8, 2), Expected(o, n, static_cast<int>(c.i * 256 / c.n))) << c.i << "/" << c.n;
      // Two arbitrary pixels of the uniform rectangle must agree, showing that every pixel got the
      // same weight.
      EXPECT_EQ(trio.At(0, 0), trio.At(5, 1));
    }
  }
}

// The fixed seed makes the random rows repeatable. The length 37 is not a multiple of 2, 4 or 8,
// so a row worked in groups still has a remainder. The weights include both ends, 0 and 256.
TEST(TransitionBlend, FastRowMatchesThePlainFormula) {
  std::mt19937 random(7);
  std::vector<uint32_t> o(37), n(37), fast(37), plain(37);
  for (uint32_t w : {0u, 1u, 63u, 128u, 255u, 256u}) {
    for (size_t x = 0; x < o.size(); ++x) {
      o[x] = random() & 0x00FFFFFF;
      n[x] = random() & 0x00FFFFFF;
    }
    BlendRow(fast.data(), o.data(), n.data(), 37, w);
    BlendRowPlain(plain.data(), o.data(), n.data(), 37, w);
    for (size_t x = 0; x < o.size(); ++x) {
      EXPECT_EQ(fast[x] & 0x00FFFFFF, plain[x] & 0x00FFFFFF) << "w " << w << " x " << x;
      EXPECT_EQ(plain[x] & 0x00FFFFFF, Expected(o[x], n[x], static_cast<int>(w)));
    }
  }
}

TEST(TransitionRule, FastRowMatchesThePlainRule) {
  std::mt19937 random(11);
  std::vector<uint32_t> o(39), n(39), fast(39), plain(39);
  std::vector<uint8_t> levels(39);
  for (const RuleKind kind : {RuleKind::Hard, RuleKind::Soft}) {
    for (int i : {1, 2, 64, 127, 128, 129, 200, 255, 256}) {
      for (size_t x = 0; x < o.size(); ++x) {
        o[x] = random() & 0x00FFFFFF;
        n[x] = random() & 0x00FFFFFF;
        // The first two levels are forced to 0 and 255 so the extremes are always compared; the
        // rest are random.
        levels[x] = static_cast<uint8_t>(x < 2 ? x * 255 : random() & 0xFF);
      }
      RuleRow(kind, fast.data(), o.data(), n.data(), levels.data(), 39, i);
      RuleRowPlain(kind, plain.data(), o.data(), n.data(), levels.data(), 39, i);
      for (size_t x = 0; x < o.size(); ++x)
        EXPECT_EQ(fast[x] & 0x00FFFFFF, plain[x] & 0x00FFFFFF) << "step " << i << " x " << x;
    }
  }
}

TEST(TransitionBlend, OnlyTheRectangleChanges) {
  Trio trio(20, 20);
  // Right and bottom are exclusive, so x 5..8 and y 6..7 blend. The checks at (9, 7), (5, 8) and
  // (4, 6) fall just outside each edge.
  BlendArea(trio.Pictures(), {5, 6, 9, 8}, 128);
  EXPECT_EQ(trio.At(5, 6), Expected(Old, New, 128));
  EXPECT_EQ(trio.At(8, 7), Expected(Old, New, 128));
  EXPECT_EQ(trio.At(9, 7), Old);
  EXPECT_EQ(trio.At(5, 8), Old);
  EXPECT_EQ(trio.At(4, 6), Old);
}

TEST(TransitionDither, StepsRevealTheTableCellsOfEachBlock) {
  Trio trio(8, 8);
  const platform::Rect rect{0, 0, 8, 8};
  // Steps are applied in turn to the same back surface. After step k a pixel is new exactly when
  // its position within its 4 × 4 block matches one of table entries 0..k.
  for (int k = 0; k < 16; ++k) {
    DitherStep(trio.fresh, trio.back, rect, k);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool shown = false;
        for (int j = 0; j <= k; ++j) shown |= DitherOrderTable[j].x == x % 4 && DitherOrderTable[j].y == y % 4;
        EXPECT_EQ(trio.At(x, y), shown ? New : Old) << "step " << k << " at " << x << "," << y;
      }
  }
}

TEST(TransitionDither, CellsCountFromTheRectangle) {
  Trio trio(12, 12);
  // Cells count from the rectangle's corner (1, 2), so the cell (2, 2) lands at (3, 4), and at (7,
  // 8) one block further. The picture's own (2, 2) and the corner stay old.
  DitherStep(trio.fresh, trio.back, {1, 2, 12, 12}, 1);  // cell (2, 2)
  EXPECT_EQ(trio.At(3, 4), New);
  EXPECT_EQ(trio.At(7, 8), New);
  EXPECT_EQ(trio.At(2, 2), Old);
  EXPECT_EQ(trio.At(1, 2), Old);
}

TEST(TransitionRule, HardAndSoftStepsByLevel) {
  struct Case {
    RuleKind kind;
    uint32_t rulePixel;  // grey or coloured: the level is (b + g + r) / 3
    int step;
    int weight;          // 0 old, 256 new, otherwise the blend weight
  };
  // The Hard cases turn new once step + level reaches 255: level 128 is old at 126 and new at 127,
  // and red-only 0xFF0000 has level 255 / 3 = 85 and flips between 169 and 170. For Soft at level
  // 128 the weight rises by 2 a step from 1 at step 64, so step 100 gives 1 + 2 × 36 = 73,
  // reaching 256 at step 192.
  const Case cases[] = {
      {RuleKind::Hard, 0x00FFFFFF, 1, 256},  {RuleKind::Hard, 0x00000000, 254, 0},
      {RuleKind::Hard, 0x00000000, 255, 256}, {RuleKind::Hard, 0x00808080, 126, 0},
      {RuleKind::Hard, 0x00808080, 127, 256}, {RuleKind::Hard, 0x00FF0000, 169, 0},  // level 85
      {RuleKind::Hard, 0x00FF0000, 170, 256}, {RuleKind::Soft, 0x00808080, 63, 0},
      {RuleKind::Soft, 0x00808080, 64, 1},    {RuleKind::Soft, 0x00808080, 100, 73},
      {RuleKind::Soft, 0x00808080, 191, 255}, {RuleKind::Soft, 0x00808080, 192, 256},
      {RuleKind::Soft, 0x00000000, 128, 1},   {RuleKind::Soft, 0x00000000, 256, 256},
  };
  for (const Case& c : cases) {
    Trio trio(4, 2);
    Surface rule;
    ASSERT_TRUE(rule.CreateFilled(4, 2, c.rulePixel));
    std::vector<uint8_t> levels;
    ASSERT_TRUE(RuleLevels(rule, {0, 0, 4, 2}, levels));
    RuleStep(c.kind, trio.Pictures(), {0, 0, 4, 2}, levels, c.step);
    // The ends are compared with the pictures themselves rather than the formula, so weight 256
    // must copy the new pixel exactly.
    const uint32_t expected = c.weight == 0 ? Old : c.weight == 256 ? New : Expected(Old, New, c.weight);
    EXPECT_EQ(trio.At(3, 1), expected) << "rule " << std::hex << c.rulePixel << std::dec << " step " << c.step;
  }
}

TEST(TransitionRule, AGradientWipesFromBrightToDark) {
  Trio trio(256, 1);
  Surface rule;
  ASSERT_TRUE(rule.Create(256, 1));
  // Pixel x has level 255 - x. Under the Hard rule step 100 makes x new while (255 - x) + 100 ≥
  // 255, that is for x ≤ 100, so x = 100 is the last new pixel.
  for (int x = 0; x < 256; ++x) rule.Row(0)[x] = 0x00010101u * static_cast<uint32_t>(255 - x);
  std::vector<uint8_t> levels;
  ASSERT_TRUE(RuleLevels(rule, {0, 0, 256, 1}, levels));
  RuleStep(RuleKind::Hard, trio.Pictures(), {0, 0, 256, 1}, levels, 100);
  EXPECT_EQ(trio.At(100, 0), New);
  EXPECT_EQ(trio.At(101, 0), Old);
}

TEST(TransitionRule, DamagedRulesAreRefused) {
  std::vector<uint8_t> levels;
  Surface empty;
  EXPECT_FALSE(RuleLevels(empty, {0, 0, 4, 4}, levels));
  Surface small;
  ASSERT_TRUE(small.Create(3, 4));
  // A rule one column narrower than the rectangle is refused and leaves `levels` empty. The
  // RuleStep that follows therefore gets levels that fit nothing.
  EXPECT_FALSE(RuleLevels(small, {0, 0, 4, 4}, levels));
  EXPECT_TRUE(levels.empty());
  // A step with levels that do not fit the rectangle writes nothing.
  Trio trio(4, 4);
  RuleStep(RuleKind::Hard, trio.Pictures(), {0, 0, 4, 4}, levels, 256);
  EXPECT_EQ(trio.At(0, 0), Old);
}

TEST(TransitionCopy, HostileRectanglesWriteNothingOrAreClipped) {
  Trio trio(10, 10);
  // The four rectangles are empty (left = right), inverted, one pixel near INT32_MIN, and wholly
  // beyond the 10 × 10 picture.
  for (const platform::Rect rect : {platform::Rect{5, 5, 5, 9}, platform::Rect{8, 8, 2, 2},
                                    platform::Rect{INT32_MIN, INT32_MIN, INT32_MIN + 1, INT32_MIN + 1},
                                    platform::Rect{20, 20, 30, 30}}) {
    CopyArea(trio.fresh, trio.back, rect);
    BlendArea(trio.Pictures(), rect, 128);
    DitherStep(trio.fresh, trio.back, rect, 0);
    // The line kinds take the clipped rectangle: an empty or inverted one has no steps.
    if (rect.right > rect.left && rect.bottom > rect.top) continue;
    // Only the empty and inverted rectangles reach these checks; the other two are skipped by the
    // `continue` above.
    for (int32_t kind = 3; kind <= 6; ++kind) EXPECT_EQ(WipeStripCount(kind, rect, 8), 0);
    for (int32_t kind = 11; kind <= 14; ++kind) EXPECT_TRUE(StripePositions(kind, rect).empty());
  }
  // After all the calls every pixel is still old, so no rectangle let a write into the picture.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(trio.At(x, y), Old);
  // A shift near INT32_MAX moves everything out of the clip without wrapping onto it. The shift of
  // 7 across and -8 down leaves only columns 7..9 of rows 0..1 inside, so (7, 1) changes and its
  // neighbours left and below do not.
  CopyShifted(trio.fresh, trio.back, {0, 0, 10, 10}, INT32_MAX - 5, 0, {0, 0, 10, 10});
  CopyShifted(trio.fresh, trio.back, {0, 0, 10, 10}, 7, -8, {0, 0, 10, 10});
  EXPECT_EQ(trio.At(7, 1), New);
  EXPECT_EQ(trio.At(6, 1), Old);
  EXPECT_EQ(trio.At(7, 2), Old);
}

}  // namespace
}  // namespace graphics
