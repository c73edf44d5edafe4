// Masked blits, the mask fade and the coverage pass.
#include "graphics/masked_blit.h"

#include <gtest/gtest.h>

#include "surface_fixture.h"

using graphics::SurfaceKind;

namespace {

// Magenta is the key colour in the ColourKey cases. It also fills column 0 of each source.
constexpr uint32_t Magenta = 0x00FF00FF;
constexpr uint32_t White = 0x00FFFFFF;

// Each channel moves from old to new by that channel of the mask. With 0x80, 0 → 0xFF gives 0x7F.
// Only 0x00FFFFFF counts as a full mask that copies the new pixel whole. 0xFFFFFFFF weighs each
// channel 0xFF, so 0xFF becomes 0xFE.
TEST(LerpByMask, FadesByTheMask) {
  struct Case {
    uint32_t oldPixel, newPixel, mask, expected;
  };
  const Case cases[] = {
      {0x11223344, 0x7F000000, White, 0x7F000000},  // full mask: the new pixel whole
      {0x11223344, 0x7F000000, 0, 0x11223344},      // empty mask: the old pixel whole
      {0x00000000, 0x00FFFFFF, 0x00808080, 0x007F7F7F},
      {0x00FFFFFF, 0x00000000, 0x00808080, 0x007F7F7F},
      {0x80000000, 0x00FFFFFF, 0x00FF0080, 0x00FE007F},  // per-channel weights, fourth byte 0
      {0x00000000, 0x00FFFFFF, 0xFFFFFFFF, 0x00FEFEFE},  // a fourth byte in the mask is not "full"
  };
  for (const Case& c : cases)
    EXPECT_EQ(graphics::LerpByMask(c.oldPixel, c.newPixel, c.mask), c.expected) << std::hex << c.mask;
}

// One pixel case: the source colour and its alpha value, the destination and mask pixels, the
// transparency, and the expected destination pixel.
struct MaskedCase {
  const char* what;
  SurfaceKind kind;
  uint32_t source, alpha, dest, mask;
  int transparency;
  uint32_t expected;
};

// Transparency 128 halves white to 0x80 before the full mask applies, and 256 draws nothing. An
// alpha value of White leaves the destination as it was, and 0 draws the source whole. Add and Sub
// draw nothing through a mask.
const MaskedCase maskedCases[] = {
    {"opaque full mask copies", SurfaceKind::Opaque, 0x00102030, 0, 0x00ABCDEF, White, 0, 0x00102030},
    {"opaque empty mask keeps", SurfaceKind::Opaque, 0x00102030, 0, 0x00ABCDEF, 0, 0, 0x00ABCDEF},
    {"opaque half mask", SurfaceKind::Opaque, 0x00FFFFFF, 0, 0x00000000, 0x00808080, 0, 0x007F7F7F},
    {"opaque transparency then mask", SurfaceKind::Opaque, 0x00FFFFFF, 0, 0x00000000, White, 128, 0x00808080},
    {"opaque invisible keeps", SurfaceKind::Opaque, 0x00FFFFFF, 0, 0x00123456, White, 256, 0x00123456},
    {"alpha transparent keeps", SurfaceKind::Alpha, 0x00FFFFFF, White, 0x00123456, White, 0, 0x00123456},
    {"alpha opaque copies through mask", SurfaceKind::Alpha, 0x00FFFFFF, 0, 0x00000000, 0x00808080, 0, 0x007F7F7F},
    {"alpha half then full mask", SurfaceKind::Alpha, 0x00000000, 0x00808080, 0x00FFFFFF, White, 0, 0x007F7F7F},
    {"key pixel skipped", SurfaceKind::ColourKey, Magenta, 0, 0x00123456, White, 0, 0x00123456},
    {"non-key faded", SurfaceKind::ColourKey, 0x00FFFFFF, 0, 0x00000000, 0x00808080, 0, 0x007F7F7F},
    {"add draws nothing", SurfaceKind::Add, 0x00FFFFFF, 0, 0x00123456, White, 0, 0x00123456},
    {"sub draws nothing", SurfaceKind::Sub, 0x00FFFFFF, 0, 0x00123456, White, 0, 0x00123456},
};

class MaskedBlit : public testing::TestWithParam<MaskedCase> {};

TEST_P(MaskedBlit, PixelResult) {
  const MaskedCase& c = GetParam();
  // Column 0 of each picture is a bystander, so the line after the blit can check that it is
  // untouched.
  auto source = MakeSurface(2, 1, {Magenta, c.source}, c.kind, {0, c.alpha});
  auto dest = MakeSurface(2, 1, {0x00AAAAAA, c.dest});
  auto mask = MakeSurface(2, 1, {0, c.mask});
  graphics::BlitSurfaceMasked(dest.get(), 1, 0, source.get(), 1, 0, 2, 1, c.transparency, mask.get());
  EXPECT_EQ(dest->Row(0)[1], c.expected) << std::hex << dest->Row(0)[1];
  EXPECT_EQ(dest->Row(0)[0], 0x00AAAAAAu);
}

INSTANTIATE_TEST_SUITE_P(Table, MaskedBlit, testing::ValuesIn(maskedCases));

// A 1×1 mask cannot cover the 2×2 destination, so nothing is drawn. The same holds with no mask at
// all.
TEST(MaskedBlit, MaskSmallerThanTheDestinationDrawsNothing) {
  auto source = MakeSurface(2, 2, {1, 2, 3, 4});
  auto dest = MakeSurface(2, 2, {0, 0, 0, 0});
  auto mask = MakeSurface(1, 1, {White});
  graphics::BlitSurfaceMasked(dest.get(), 0, 0, source.get(), 0, 0, 2, 2, 0, mask.get());
  EXPECT_EQ(PixelsOf(*dest), (std::vector<uint32_t>{0, 0, 0, 0}));
  graphics::BlitSurfaceMasked(dest.get(), 0, 0, source.get(), 0, 0, 2, 2, 0, nullptr);
  EXPECT_EQ(PixelsOf(*dest), (std::vector<uint32_t>{0, 0, 0, 0}));
}

// The mask is White only at column 2, where the pixel lands. Source column 0 would read a mask
// value of 0 and draw nothing.
TEST(MaskedBlit, MaskIsReadAtTheDestinationPosition) {
  auto source = MakeSurface(1, 1, {0x00FFFFFF});
  auto dest = MakeSurface(3, 1, {0, 0, 0});
  auto mask = MakeSurface(3, 1, {0, 0, White});
  graphics::BlitSurfaceMasked(dest.get(), 2, 0, source.get(), 0, 0, 1, 1, 0, mask.get());
  EXPECT_EQ(PixelsOf(*dest), (std::vector<uint32_t>{0, 0, 0x00FFFFFF}));
}

struct CoverageCase {
  const char* what;
  SurfaceKind kind;
  uint32_t source, alpha, dest;
  int transparency;
  uint32_t expected;
};

// Coverage darkens the destination by how much of the source shows. An opaque source turns it
// black, and transparency 128 leaves 0x7E per channel. Per channel, an alpha of 0xFF keeps 0xFE,
// 0x80 keeps 0x7F and 0 blackens, and the fourth byte 0x33 becomes 0. The "keeps" cases leave even
// the fourth byte alone.
const CoverageCase coverageCases[] = {
    {"opaque blackens", SurfaceKind::Opaque, 0x00123456, 0, 0x00FFFFFF, 0, 0x00000000},
    {"opaque half", SurfaceKind::Opaque, 0x00123456, 0, 0x00FFFFFF, 128, 0x007E7E7E},
    {"opaque invisible keeps", SurfaceKind::Opaque, 0x00123456, 0, 0x33FFFFFF, 256, 0x33FFFFFF},
    {"alpha transparent keeps", SurfaceKind::Alpha, 0x00123456, White, 0x33FFFFFF, 0, 0x33FFFFFF},
    {"alpha opaque blackens", SurfaceKind::Alpha, 0x00123456, 0, 0x00FFFFFF, 0, 0x00000000},
    {"alpha per channel", SurfaceKind::Alpha, 0x00123456, 0x00FF8000, 0x33FFFFFF, 0, 0x00FE7F00},
    {"key pixel keeps", SurfaceKind::ColourKey, Magenta, 0, 0x00FFFFFF, 0, 0x00FFFFFF},
    {"non-key blackens", SurfaceKind::ColourKey, 0x00123456, 0, 0x00FFFFFF, 0, 0x00000000},
    {"add nothing", SurfaceKind::Add, 0x00123456, 0, 0x00FFFFFF, 0, 0x00FFFFFF},
};

class Coverage : public testing::TestWithParam<CoverageCase> {};

// Source column 1 is drawn onto the single destination pixel. Column 0 holds the Magenta
// bystander.
TEST_P(Coverage, PixelResult) {
  const CoverageCase& c = GetParam();
  auto source = MakeSurface(2, 1, {Magenta, c.source}, c.kind, {0, c.alpha});
  auto dest = MakeSurface(1, 1, {c.dest});
  graphics::DrawCoverage(dest.get(), 0, 0, source.get(), 1, 0, 2, 1, c.transparency);
  EXPECT_EQ(dest->Row(0)[0], c.expected) << std::hex << dest->Row(0)[0];
}

INSTANTIATE_TEST_SUITE_P(Table, Coverage, testing::ValuesIn(coverageCases));

// Only the column inside the clip rectangle (1, 0, 2, 1) is blackened.
TEST(Coverage, ClippedToTheRectangle) {
  auto source = MakeSurface(3, 1, {1, 1, 1});
  auto dest = MakeSurface(3, 1, {White, White, White});
  graphics::DrawCoverageClipped(dest.get(), 0, 0, source.get(), 0, 0, 3, 1, {1, 0, 2, 1}, 0);
  EXPECT_EQ(PixelsOf(*dest), (std::vector<uint32_t>{White, 0, White}));
}

}  // namespace
