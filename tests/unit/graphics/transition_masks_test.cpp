// The masks of the accelerated transitions at points of a 640 × 480 picture, worked out by hand from each
// kind's grading: where the reveal starts the values are highest, and each line or cell takes its step's value.
#include <gtest/gtest.h>

#include "graphics/transition_masks.h"

namespace graphics {
namespace {

constexpr int32_t W = 640, H = 480;

struct MaskPoint {
  int32_t kind;  // 1 the dither, 3..14 the line kinds
  int32_t x, y;
  int expected;
};

std::vector<uint8_t> MaskFor(int32_t kind) {
  if (kind == 1) return DitherMask(W, H);
  if (kind <= 6) return WipeMask(kind, W, H);
  if (kind <= 10) return BlindsMask(kind, W, H);
  return StripesMask(kind, W, H);
}

TEST(TransitionMasks, EachKindGradesItsPixelsInTheOrderOfTheReveal) {
  const MaskPoint points[] = {
      // The dither: table entry k holds 15k in every 4 × 4 block.
      {1, 0, 0, 0}, {1, 2, 2, 15}, {1, 3, 1, 105}, {1, 0, 3, 225}, {1, 4, 4, 0}, {1, 638, 478, 15},
      // Straight wipes over the picture's width or height.
      {3, 0, 0, 255}, {3, 320, 9, 127}, {3, 639, 0, 0}, {4, 0, 5, 0}, {4, 639, 5, 254},
      {5, 7, 0, 255}, {5, 7, 240, 127}, {6, 7, 479, 254}, {6, 7, 0, 0},
      // Blinds by the offset in the 16-pixel band.
      {7, 0, 3, 255}, {7, 17, 3, 239}, {7, 15, 3, 15}, {8, 0, 3, 0}, {8, 1, 3, 15}, {8, 31, 3, 239},
      {9, 3, 16, 255}, {10, 3, 479, 239},
      // Stripes: the line's sweep step q (m = extent + 256) graded down (11, 13) or up (12, 14).
      {11, 0, 0, 255}, {11, 16, 0, 251}, {11, 15, 0, 246}, {11, 639, 0, 69}, {12, 639, 0, 186}, {12, 0, 9, 0},
      {13, 0, 479, 84}, {14, 0, 479, 171},
  };
  for (const MaskPoint& point : points) {
    const std::vector<uint8_t> mask = MaskFor(point.kind);
    ASSERT_EQ(mask.size(), static_cast<size_t>(W * H));
    EXPECT_EQ(mask[static_cast<size_t>(point.y * W + point.x)], point.expected)
        << "kind " << point.kind << " at " << point.x << ", " << point.y;
  }
}

TEST(TransitionMasks, ARuleGivesItsBlueByteAndMustCoverThePicture) {
  Surface rule;
  ASSERT_TRUE(rule.CreateFilled(4, 3, 0x00336699));
  rule.Row(2)[1] = 0x00FFFF10;
  std::vector<uint8_t> mask;
  ASSERT_TRUE(RuleMask(rule, 4, 3, mask));
  EXPECT_EQ(mask[0], 0x99);
  EXPECT_EQ(mask[2 * 4 + 1], 0x10);
  // A rule smaller than the picture, or without pixels, gives no mask.
  EXPECT_FALSE(RuleMask(rule, 5, 3, mask));
  EXPECT_TRUE(mask.empty());
  EXPECT_FALSE(RuleMask(Surface(), 4, 3, mask));
}

}  // namespace
}  // namespace graphics
