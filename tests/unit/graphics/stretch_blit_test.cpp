// Scaled copies: the box filter's averages, clipping, edges and refusals.
#include "graphics/stretch_blit.h"

#include <gtest/gtest.h>

#include "surface_fixture.h"

using graphics::SurfaceKind;

namespace {

// A is black and B is white; C and D are mid colours. D also fills every destination, so a pixel
// the copy does not reach still reads D.
constexpr uint32_t A = 0x00000000, B = 0x00FFFFFF, C = 0x00204060, D = 0x00A0C0E0;

struct StretchCase {
  const char* what;
  int sourceWidth, sourceHeight;
  std::vector<uint32_t> source;
  int destWidth, destHeight;
  int dx, dy, dw, dh, sx, sy, sw, sh;
  std::vector<uint32_t> expected;
};

// "halving": the left 2×2 block A, B, B, A averages (0 + 255 + 255 + 0) / 4 to 0x80 in each
// channel. "cut on the left": dx = -1 maps the doubled row A, A, B, B onto -1 to 2, so the first A
// falls off. "cut on the right": dx = 1 leaves pixel 0 as D and drops B, B past the edge.
const StretchCase stretchCases[] = {
    {"one to one drops the fourth byte", 2, 1, {0x7F204060, D}, 2, 1, 0, 0, 2, 1, 0, 0, 2, 1, {C, D}},
    {"halving averages blocks", 4, 2, {A, B, C, C, B, A, C, C}, 2, 1, 0, 0, 2, 1, 0, 0, 4, 2, {0x00808080, C}},
    {"doubling repeats pixels", 2, 1, {A, B}, 4, 1, 0, 0, 4, 1, 0, 0, 2, 1, {A, A, B, B}},
    {"two to three blends the middle", 2, 1, {A, B}, 3, 1, 0, 0, 3, 1, 0, 0, 2, 1, {A, 0x00808080, B}},
    {"flat stays flat", 2, 2, {C, C, C, C}, 5, 3, 0, 0, 5, 3, 0, 0, 2, 2, std::vector<uint32_t>(15, C)},
    {"destination cut on the left", 2, 1, {A, B}, 3, 1, -1, 0, 4, 1, 0, 0, 2, 1, {A, B, B}},
    {"destination cut on the right", 2, 1, {A, B}, 3, 1, 1, 0, 4, 1, 0, 0, 2, 1, {D, A, A}},
    {"source beyond its edge repeats the edge", 2, 1, {A, B}, 4, 1, 0, 0, 4, 1, 0, 0, 4, 1, {A, B, B, B}},
    {"inner source rectangle", 3, 3, {A, A, A, A, C, D, A, A, A}, 2, 1, 0, 0, 2, 1, 1, 1, 2, 1, {C, D}},
};

class Stretch : public testing::TestWithParam<StretchCase> {};

TEST_P(Stretch, AveragesTheCoveredArea) {
  const StretchCase& c = GetParam();
  auto source = MakeSurface(c.sourceWidth, c.sourceHeight, c.source);
  // The destination starts as all D.
  auto dest = MakeSurface(c.destWidth, c.destHeight,
                          std::vector<uint32_t>(static_cast<size_t>(c.destWidth * c.destHeight), D));
  EXPECT_TRUE(graphics::StretchBlitSurface(dest.get(), c.dx, c.dy, c.dw, c.dh, source.get(), c.sx, c.sy, c.sw, c.sh));
  EXPECT_EQ(PixelsOf(*dest), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Stretch, testing::ValuesIn(stretchCases));

TEST(Stretch, RefusesWithoutDrawing) {
  struct Case {
    const char* what;
    SurfaceKind kind;
    int sx, sw, dw;
  };
  // In every case the call must fail and leave the destination's A, A untouched: sources with
  // alpha or a colour key, a source origin of 2 with a width of 1, and a destination width of 0 or
  // -2.
  const Case cases[] = {
      {"alpha source", SurfaceKind::Alpha, 0, 2, 2},
      {"colour-keyed source", SurfaceKind::ColourKey, 0, 2, 2},
      {"width below the origin", SurfaceKind::Opaque, 2, 1, 2},
      {"empty destination", SurfaceKind::Opaque, 0, 2, 0},
      {"mirrored destination", SurfaceKind::Opaque, 0, 2, -2},
  };
  for (const Case& c : cases) {
    auto source = MakeSurface(2, 1, {B, B}, c.kind, {0, 0});
    auto dest = MakeSurface(2, 1, {A, A});
    EXPECT_FALSE(graphics::StretchBlitSurface(dest.get(), 0, 0, c.dw, 1, source.get(), c.sx, 0, c.sw, 1)) << c.what;
    EXPECT_EQ(PixelsOf(*dest), (std::vector<uint32_t>{A, A})) << c.what;
  }
}

TEST(Stretch, OntoItselfReadsTheOldPicture) {
  auto surface = MakeSurface(4, 1, {A, B, C, D});
  // Destination pixels 1 to 3 take source pixels 0 to 2, giving A, A, B, C. If the copy read
  // pixels it had already written, it would give A, A, A, A.
  EXPECT_TRUE(graphics::StretchBlitSurface(surface.get(), 1, 0, 3, 1, surface.get(), 0, 0, 3, 1));
  EXPECT_EQ(PixelsOf(*surface), (std::vector<uint32_t>{A, A, B, C}));
}

}  // namespace
