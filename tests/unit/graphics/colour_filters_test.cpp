// The software colour filters of filter layers.
#include "graphics/colour_filters.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "surface_fixture.h"

namespace {

using FilterFunction = void (*)(graphics::Surface*, int, int, int, int);

struct FilterCase {
  const char* what;
  FilterFunction filter;
  uint32_t pixel;
  uint32_t expected;
};

// Grey is (3r + 6g + b) / 10 in integers: red 255 gives 76 = 0x4C, green gives 153 = 0x99, blue
// gives 25 = 0x19. Negative flips the low 24 bits. For sepia of black, y is 0, so only red's
// offset survives the clamp: 0.078512 × 255 ≈ 20 = 0x14. All three filters keep the fourth byte.
const FilterCase filterCases[] = {
    {"grey of red", graphics::ApplyGreyFilter, 0x00FF0000, 0x004C4C4C},
    {"grey of green", graphics::ApplyGreyFilter, 0x0000FF00, 0x00999999},
    {"grey keeps the fourth byte", graphics::ApplyGreyFilter, 0x7F0000FF, 0x7F191919},
    {"negative", graphics::ApplyNegativeFilter, 0x80102030, 0x80EFDFCF},
    {"sepia of black", graphics::ApplySepiaFilter, 0x00000000, 0x00140000},
    {"sepia of white", graphics::ApplySepiaFilter, 0x33FFFFFF, 0x33FFFCD5},
    {"sepia of mid grey", graphics::ApplySepiaFilter, 0x00808080, 0x00947D56},
};

class Filters : public testing::TestWithParam<FilterCase> {};

TEST_P(Filters, PixelResult) {
  const FilterCase& c = GetParam();
  auto surface = MakeSurface(1, 1, {c.pixel});
  // The four ints are the left, top, right and bottom edges, so (0, 0, 1, 1) covers the single
  // pixel.
  c.filter(surface.get(), 0, 0, 1, 1);
  EXPECT_EQ(surface->Row(0)[0], c.expected) << std::hex << surface->Row(0)[0];
}

INSTANTIATE_TEST_SUITE_P(Table, Filters, testing::ValuesIn(filterCases));

// Sepia over whole rows (several pixels at a time, then a tail) gives every colour exactly what the formula
// gives it one pixel at a time.
TEST(Filters, SepiaOfEveryColourFollowsTheFormula) {
  auto formula = [](uint32_t p) {
    float r = static_cast<float>((p >> 16) & 0xFF), g = static_cast<float>((p >> 8) & 0xFF),
          b = static_cast<float>(p & 0xFF);
    volatile float scale = 0.003921569f;  // kept apart so that nothing is fused or folded differently
    float y = b * scale * 0.114f + r * scale * 0.299f + g * scale * 0.587f;
    auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return (p & 0xFF000000u) | (channel(y + 0.078512f) << 16) | (channel(y - 0.00868f) << 8) | channel(y - 0.161252f);
  };
  const int width = 4099;  // not a multiple of any vector width: every row ends in a tail
  // (1 << 24) / 4099 is 4093, plus 1 gives 4094 rows. 4099 × 4094 is at least 2^24 pixels, so
  // every 24-bit colour appears at least once.
  const int height = (1 << 24) / width + 1;
  graphics::Surface surface;
  ASSERT_TRUE(surface.Create(width, height));
  auto pixels = surface.ColourPixels();
  // The low 24 bits walk through every colour and the fourth byte cycles 0, 1, 2. The filter must
  // therefore keep that byte exactly as formula does.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i & 0x00FFFFFF) | ((i % 3) << 24);
  graphics::ApplySepiaFilter(&surface, 0, 0, width, height);
  size_t wrong = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint32_t original = static_cast<uint32_t>(i & 0x00FFFFFF) | ((i % 3) << 24);
    // wrong++ < 5 counts every mismatch but reports only the first five.
    if (pixels[i] != formula(original) && wrong++ < 5)
      ADD_FAILURE() << std::hex << original << ": " << pixels[i] << " instead of " << formula(original);
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(Filters, OnlyTheClippedRectangleChanges) {
  auto surface = MakeSurface(3, 2, std::vector<uint32_t>(6, 0));
  // The rectangle runs from x 1 to 99 and from y -4 to 1. Clipped to the 3 × 2 surface, that is
  // row 0, columns 1 and 2. Read as a width and height it would miss row 0, which shows the
  // arguments are edges.
  graphics::ApplyNegativeFilter(surface.get(), 1, -4, 99, 1);
  EXPECT_EQ(PixelsOf(*surface), (std::vector<uint32_t>{0, 0x00FFFFFF, 0x00FFFFFF, 0, 0, 0}));
  // A null surface and a surface that was never created only have to return; nothing else is
  // checked for them.
  graphics::ApplyNegativeFilter(nullptr, 0, 0, 1, 1);
  graphics::Surface empty;
  graphics::ApplyGreyFilter(&empty, 0, 0, 1, 1);
}

}  // namespace
