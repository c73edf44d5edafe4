// The software colour filters of filter layers.
#include "graphics/colour_filters.h"

#include <gtest/gtest.h>

#include "surface_fixture.h"

namespace {

using FilterFunction = void (*)(graphics::Surface*, int, int, int, int);

struct FilterCase {
  const char* what;
  FilterFunction filter;
  uint32_t pixel;
  uint32_t expected;
};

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
  c.filter(surface.get(), 0, 0, 1, 1);
  EXPECT_EQ(surface->Row(0)[0], c.expected) << std::hex << surface->Row(0)[0];
}

INSTANTIATE_TEST_SUITE_P(Table, Filters, testing::ValuesIn(filterCases));

TEST(Filters, OnlyTheClippedRectangleChanges) {
  auto surface = MakeSurface(3, 2, std::vector<uint32_t>(6, 0));
  graphics::ApplyNegativeFilter(surface.get(), 1, -4, 99, 1);
  EXPECT_EQ(PixelsOf(*surface), (std::vector<uint32_t>{0, 0x00FFFFFF, 0x00FFFFFF, 0, 0, 0}));
  graphics::ApplyNegativeFilter(nullptr, 0, 0, 1, 1);
  graphics::Surface empty;
  graphics::ApplyGreyFilter(&empty, 0, 0, 1, 1);
}

}  // namespace
