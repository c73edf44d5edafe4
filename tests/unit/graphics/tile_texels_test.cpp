// The accelerated renderer's texels of a surface by its kind, and the tile padding.
#include "graphics/tile_texels.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/surface.h"

namespace {

using graphics::Surface;
using graphics::SurfaceKind;

// One row of the parameterised table: the test writes `colour` to pixel (1, 0) and `keyPixel` to
// (0, 1) of a 2 × 2 surface, then checks `texel` at index 1 of the tile buffer, which is pixel (1,
// 0).
struct TexelCase {
  const char* what;
  SurfaceKind kind;
  uint32_t colour;      // the pixel at (1, 0)
  uint32_t alpha;       // its alpha-plane pixel (Alpha only)
  uint32_t keyPixel;    // the bottom-left pixel (0, 1)
  uint32_t texel;       // expected at (1, 0)
};

// By kind, as the expectations encode it. Opaque replaces the fourth byte with FF. Alpha keeps the
// colour's low three bytes and takes 255 minus the plane's blue byte as alpha: 0x40 gives 0xBF,
// 0x80 gives 0x7F, 0xFF gives 0. ColourKey compares only the low 24 bits with the bottom-left
// pixel and gives 0 on a match, else FF alpha.
const TexelCase texelCases[] = {
    {"opaque takes full alpha", SurfaceKind::Opaque, 0x00123456, 0, 0, 0xFF123456},
    {"opaque drops the fourth byte", SurfaceKind::Opaque, 0x7F123456, 0, 0, 0xFF123456},
    {"alpha 0 in the plane is opaque", SurfaceKind::Alpha, 0x00123456, 0x00000000, 0, 0xFF123456},
    {"white in the plane is transparent", SurfaceKind::Alpha, 0x00123456, 0x00FFFFFF, 0, 0x00123456},
    {"the plane's blue byte is the transparency", SurfaceKind::Alpha, 0x00ABCDEF, 0x00FFFF40, 0, 0xBFABCDEF},
    {"the alpha texel drops the colour's fourth byte", SurfaceKind::Alpha, 0x55ABCDEF, 0x00000080, 0, 0x7FABCDEF},
    {"the key colour is transparent black", SurfaceKind::ColourKey, 0x00FF00FF, 0, 0x00FF00FF, 0},
    {"the key matches by colour, whatever the fourth byte", SurfaceKind::ColourKey, 0x11FF00FF, 0, 0x22FF00FF, 0},
    {"another colour is opaque", SurfaceKind::ColourKey, 0x00FF00FE, 0, 0x00FF00FF, 0xFFFF00FE},
};

// An empty fixture, needed because TEST_P and INSTANTIATE_TEST_SUITE_P require a TestWithParam
// class.
class SurfaceTexels : public testing::TestWithParam<TexelCase> {};

TEST_P(SurfaceTexels, FollowTheKind) {
  const TexelCase& c = GetParam();
  Surface surface;
  ASSERT_TRUE(surface.Create(2, 2));
  surface.Row(0)[1] = c.colour;
  surface.Row(1)[0] = c.keyPixel;
  // The plane is made and its pixel written before SetKind, so the Alpha kind is set on a surface
  // that already has a plane.
  if (c.kind == SurfaceKind::Alpha) {
    ASSERT_TRUE(surface.CreateAlphaPlane());
    surface.AlphaRow(0)[1] = c.alpha;
  }
  ASSERT_TRUE(surface.SetKind(c.kind));
  std::vector<uint32_t> texels;
  ASSERT_TRUE(graphics::MakeSurfaceTexels(surface, texels));
  // Width 2 and height 2 each round up to one 32-pixel tile. With a row stride of 32, index 2 is
  // column 2 of row 0 (past the width) and index 64 is row 2 (past the height).
  ASSERT_EQ(texels.size(), 32u * 32u);
  EXPECT_EQ(texels[1], c.texel) << std::hex << texels[1];
  EXPECT_EQ(texels[2], 0u) << "outside the picture";
  EXPECT_EQ(texels[32 * 2], 0u) << "below the picture";
}

// Names come from the case index because gtest allows only letters, digits and underscores in
// parameter names, and the `what` strings have spaces.
INSTANTIATE_TEST_SUITE_P(Kinds, SurfaceTexels, testing::ValuesIn(texelCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(SurfaceTexels, APictureIsPaddedToWholeTilesWithTransparentBlack) {
  Surface surface;
  // Width 33 rounds up to 64 and height 1 to 32, so texel rows are 64 wide. Index 32 is the last
  // real column, index 33 is padding, and index 64 starts row 1. With no SetKind the fourth byte
  // 00 still comes out as FF.
  ASSERT_TRUE(surface.CreateFilled(33, 1, 0x00808080));
  std::vector<uint32_t> texels;
  ASSERT_TRUE(graphics::MakeSurfaceTexels(surface, texels));
  ASSERT_EQ(texels.size(), 64u * 32u) << "two tiles across, one down";
  EXPECT_EQ(texels[32], 0xFF808080u) << "the second tile has one opaque column";
  EXPECT_EQ(texels[33], 0u);
  EXPECT_EQ(texels[64], 0u) << "the second row is outside";
  // TiledSize rounds up to a multiple of 32: 640 = 20 × 32 and 480 = 15 × 32 stay as they are, and
  // 1 becomes 32.
  EXPECT_EQ(graphics::TiledSize(640), 640);
  EXPECT_EQ(graphics::TiledSize(480), 480);
  EXPECT_EQ(graphics::TiledSize(1), 32);
}

TEST(SurfaceTexels, KindsThatTheRendererDoesNotDrawGiveNone) {
  for (SurfaceKind kind : {SurfaceKind::Add, SurfaceKind::Sub, SurfaceKind::FilterSepia, SurfaceKind::Empty}) {
    Surface surface;
    ASSERT_TRUE(surface.Create(4, 4));
    // Add and Sub surfaces get an alpha plane and the Empty one is freed, so SetKind succeeds for
    // each and only MakeSurfaceTexels refuses.
    if (kind == SurfaceKind::Add || kind == SurfaceKind::Sub) ASSERT_TRUE(surface.CreateAlphaPlane());
    if (kind == SurfaceKind::Empty) surface.Free();
    ASSERT_TRUE(surface.SetKind(kind));
    // Starting non-empty shows that a refused call clears the output instead of leaving the old
    // contents.
    std::vector<uint32_t> texels{1, 2, 3};
    EXPECT_FALSE(graphics::MakeSurfaceTexels(surface, texels)) << static_cast<int>(kind);
    EXPECT_TRUE(texels.empty());
  }
}

}  // namespace
