// Surface life cycle, planes, kinds, fills, the registry and the 24-bit BMP output.
#include "graphics/surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/surface_registry.h"
#include "surface_fixture.h"

using graphics::Surface;
using graphics::SurfaceKind;

namespace {

// A new surface has no planes, Row returns null even for row 0, and the pitch is 0.
TEST(Surface, StartsEmpty) {
  Surface surface;
  EXPECT_EQ(surface.Kind(), SurfaceKind::Empty);
  EXPECT_FALSE(surface.HasColourPlane());
  EXPECT_FALSE(surface.HasAlphaPlane());
  EXPECT_EQ(surface.Row(0), nullptr);
  EXPECT_EQ(surface.Pitch(), 0u);
}

// Three 32-bit pixels give a pitch of 3 × 4 = 12 bytes. Rows outside 0 to height − 1 give null,
// and consecutive rows here are exactly 3 words apart.
TEST(Surface, CreateMakesABlackOpaquePicture) {
  Surface surface;
  ASSERT_TRUE(surface.Create(3, 2, 32));
  EXPECT_EQ(surface.Kind(), SurfaceKind::Opaque);
  EXPECT_EQ(surface.Width(), 3);
  EXPECT_EQ(surface.Height(), 2);
  EXPECT_EQ(surface.Pitch(), 12u);
  EXPECT_EQ(PixelsOf(surface), std::vector<uint32_t>(6, 0));
  EXPECT_NE(surface.Row(1), nullptr);
  EXPECT_EQ(surface.Row(2), nullptr);
  EXPECT_EQ(surface.Row(-1), nullptr);
  EXPECT_EQ(surface.Row(1) - surface.Row(0), 3);
}

// Each case starts from a working 2x2 surface, so a refused Create must also drop the planes it
// had. The refused sizes are zero or negative sides, width 16385, 8192 × 8192, and a depth of 24
// bits.
TEST(Surface, CreateRefusesSizesOutsideTheLimits) {
  struct Case {
    int width, height, bits;
  };
  const Case cases[] = {{0, 5, 32},     {5, 0, 32},     {-1, 5, 32},  {16385, 1, 32},
                        {8192, 8192, 32}, {4, 4, 24}};
  for (const Case& c : cases) {
    Surface surface;
    ASSERT_TRUE(surface.Create(2, 2));
    EXPECT_FALSE(surface.Create(c.width, c.height, c.bits)) << c.width << "x" << c.height;
    EXPECT_EQ(surface.Kind(), SurfaceKind::Empty);
    EXPECT_FALSE(surface.HasColourPlane());
    // The size asked for is kept even when creation failed.
    EXPECT_EQ(surface.Width(), c.width);
    EXPECT_EQ(surface.Height(), c.height);
  }
}

// A surface made again, after it held a picture, is as new: every colour and alpha word 0, whether the
// planes are small (from the heap) or large (fresh pages), and rows start on 64-byte boundaries.
TEST(Surface, CreateAgainClearsWhatThePictureHeld) {
  // With side 700, a plane takes 700 × 700 × 4 = 1,960,000 bytes, which is the large case in the
  // comment above.
  for (int side : {4, 700}) {
    Surface surface;
    ASSERT_TRUE(surface.Create(side, side));
    surface.Fill(0x00ABCDEF);
    ASSERT_TRUE(surface.CreateAlphaPlane());
    for (uint32_t& word : surface.AlphaPixels()) word = 0x00FFFFFF;
    // The surface is made again at the same size and at half size. Filling at the end of each pass
    // leaves dirty pixels for the next Create to clear.
    for (int again : {side, side / 2}) {
      ASSERT_TRUE(surface.Create(again, again));
      const size_t count = static_cast<size_t>(again) * static_cast<size_t>(again);
      EXPECT_EQ(PixelsOf(surface), std::vector<uint32_t>(count, 0)) << side << " then " << again;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(surface.Row(0)) % 64, 0u);
      ASSERT_TRUE(surface.CreateAlphaPlane());
      EXPECT_EQ(AlphaOf(surface), std::vector<uint32_t>(count, 0)) << side << " then " << again;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(surface.AlphaRow(0)) % 64, 0u);
      surface.Fill(0x00123456);
    }
  }
}

TEST(Surface, CreateFilledGivesEveryPixelTheColour) {
  for (uint32_t pixel : {0x00FFFFFFu, 0u, 0x00102030u}) {
    Surface surface;
    ASSERT_TRUE(surface.Create(5, 5));
    // The alpha plane created first shows that CreateFilled drops it.
    ASSERT_TRUE(surface.CreateAlphaPlane());
    ASSERT_TRUE(surface.CreateFilled(640, 480, pixel));
    EXPECT_EQ(surface.Kind(), SurfaceKind::Opaque);
    EXPECT_EQ(surface.Width(), 640);
    EXPECT_EQ(surface.Height(), 480);
    EXPECT_EQ(surface.BitsPerPixel(), 32);
    EXPECT_FALSE(surface.HasAlphaPlane()) << "made anew, as Create does";
    EXPECT_EQ(PixelsOf(surface), std::vector<uint32_t>(640 * 480, pixel)) << std::hex << pixel;
  }
  // A refused CreateFilled keeps the requested width (16385) while emptying the surface, just as
  // Create does.
  Surface refused;
  ASSERT_TRUE(refused.CreateFilled(2, 2, 1));
  EXPECT_FALSE(refused.CreateFilled(16385, 1, 1));
  EXPECT_EQ(refused.Kind(), SurfaceKind::Empty);
  EXPECT_FALSE(refused.HasColourPlane());
  EXPECT_EQ(refused.Width(), 16385);
}

TEST(Surface, FreeDropsPixelsButKeepsSizeAndMaskMode) {
  auto surface = MakeSurface(2, 1, {1, 2}, SurfaceKind::Alpha, {0, 0});
  // maskMode is a public field that Free does not reset.
  surface->maskMode = 2;
  surface->Free();
  EXPECT_EQ(surface->Kind(), SurfaceKind::Empty);
  EXPECT_FALSE(surface->HasColourPlane());
  EXPECT_FALSE(surface->HasAlphaPlane());
  EXPECT_EQ(surface->Width(), 2);
  EXPECT_EQ(surface->maskMode, 2);
}

TEST(Surface, PixelKindsNeedTheColourPlane) {
  Surface surface;
  // On an empty surface, every pixel-holding kind is refused and the kind stays Empty.
  for (SurfaceKind kind : {SurfaceKind::Opaque, SurfaceKind::Alpha, SurfaceKind::ColourKey, SurfaceKind::Add,
                           SurfaceKind::Sub}) {
    EXPECT_FALSE(surface.SetKind(kind));
    EXPECT_EQ(surface.Kind(), SurfaceKind::Empty);
  }
  // A filter layer's surface holds no pixels.
  for (SurfaceKind kind : {SurfaceKind::FilterSepia, SurfaceKind::FilterGreyscale, SurfaceKind::FilterNegative,
                           SurfaceKind::FilterNone}) {
    EXPECT_TRUE(surface.SetKind(kind));
    EXPECT_EQ(surface.Kind(), kind);
  }
  // Once a colour plane exists, the same kinds are accepted.
  ASSERT_TRUE(surface.Create(1, 1));
  EXPECT_TRUE(surface.SetKind(SurfaceKind::Sub));
  EXPECT_EQ(surface.Kind(), SurfaceKind::Sub);
}

TEST(Surface, AlphaPlaneStartsOpaqueAndNeedsColour) {
  Surface empty;
  EXPECT_FALSE(empty.CreateAlphaPlane());
  auto surface = MakeSurface(2, 2, {1, 2, 3, 4});
  ASSERT_TRUE(surface->CreateAlphaPlane());
  // A new alpha plane is all 0, the value this suite treats as opaque.
  EXPECT_EQ(AlphaOf(*surface), std::vector<uint32_t>(4, 0));
}

TEST(Surface, ClearAlphaPlaneOnlyForBlendKinds) {
  struct Case {
    SurfaceKind kind;
    uint32_t expected;
  };
  // ClearAlphaPlane writes 0x00FFFFFF only for the Alpha, Add and Sub kinds. Opaque and ColourKey
  // keep their 0x12 words.
  const Case cases[] = {{SurfaceKind::Alpha, 0x00FFFFFF}, {SurfaceKind::Add, 0x00FFFFFF},
                        {SurfaceKind::Sub, 0x00FFFFFF},   {SurfaceKind::Opaque, 0x12},
                        {SurfaceKind::ColourKey, 0x12}};
  for (const Case& c : cases) {
    auto surface = MakeSurface(2, 1, {0, 0}, c.kind, {0x12, 0x12});
    surface->ClearAlphaPlane();
    EXPECT_EQ(AlphaOf(*surface), std::vector<uint32_t>(2, c.expected)) << static_cast<int>(c.kind);
  }
}

TEST(Surface, SwapPlanesExchangesOnlyWhenBothExist) {
  auto surface = MakeSurface(2, 1, {1, 2}, SurfaceKind::Alpha, {3, 4});
  // The planes trade contents: the colour words become 3, 4 and the alpha words become 1, 2.
  EXPECT_TRUE(surface->SwapPlanes());
  EXPECT_EQ(PixelsOf(*surface), (std::vector<uint32_t>{3, 4}));
  EXPECT_EQ(AlphaOf(*surface), (std::vector<uint32_t>{1, 2}));
  auto opaque = MakeSurface(2, 1, {1, 2});
  // Without an alpha plane the swap returns false and changes nothing.
  EXPECT_FALSE(opaque->SwapPlanes());
  EXPECT_EQ(PixelsOf(*opaque), (std::vector<uint32_t>{1, 2}));
}

TEST(Surface, FillStoresThePixelWord) {
  auto surface = MakeSurface(2, 2, {0, 0, 0, 0});
  // Fill stores the word as given, top byte included.
  surface->Fill(0x80123456);
  EXPECT_EQ(PixelsOf(*surface), std::vector<uint32_t>(4, 0x80123456));
  Surface empty;
  empty.Fill(1);  // nothing to fill
  EXPECT_FALSE(empty.HasColourPlane());
}

TEST(Surface, FillRectPaintsABrushColourClipped) {
  struct Case {
    SurfaceKind kind;
    int x, y, width, height;
    std::vector<uint32_t> expected;
  };
  const uint32_t P = 0x00563412;  // the brush 0x00123456 (0x00BBGGRR) as a pixel word
  // The cases are on a 3x2 surface filled with 9s. A rectangle at −5,−5 of size 6 is clipped to
  // pixel (0,0). One at 2,1 of size 50 is clipped to the last pixel. ColourKey gets no paint. A
  // rectangle starting at x = 3 lies wholly outside the surface and paints nothing.
  const Case cases[] = {
      {SurfaceKind::Opaque, 1, 0, 1, 2, {9, P, 9, 9, P, 9}},
      {SurfaceKind::Alpha, -5, -5, 6, 6, {P, 9, 9, 9, 9, 9}},
      {SurfaceKind::Add, 2, 1, 50, 50, {9, 9, 9, 9, 9, P}},
      {SurfaceKind::Sub, 0, 0, 3, 2, {P, P, P, P, P, P}},
      {SurfaceKind::ColourKey, 0, 0, 3, 2, {9, 9, 9, 9, 9, 9}},
      {SurfaceKind::Opaque, 3, 0, 1, 1, {9, 9, 9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    auto surface = MakeSurface(3, 2, std::vector<uint32_t>(6, 9), c.kind, {0, 0, 0, 0, 0, 0});
    surface->FillRect(c.x, c.y, c.width, c.height, 0x00123456);
    EXPECT_EQ(PixelsOf(*surface), c.expected) << static_cast<int>(c.kind) << " at " << c.x << "," << c.y;
  }
}

TEST(SurfaceRegistry, HoldsLiveSurfacesInConstructionOrder) {
  // The registry is global and may already hold surfaces that live outside this test, so those are
  // recorded first and expected ahead of the new ones.
  std::vector<Surface*> before;
  graphics::surfaceRegistry.ForEach([&](Surface& s) { before.push_back(&s); });
  auto first = std::make_unique<Surface>();
  auto second = std::make_unique<Surface>();
  auto third = std::make_unique<Surface>();
  // Destroying the middle surface must remove it from the registry while first and third keep
  // their order.
  second.reset();
  std::vector<Surface*> seen;
  graphics::surfaceRegistry.ForEach([&](Surface& s) { seen.push_back(&s); });
  std::vector<Surface*> expected = before;
  expected.push_back(first.get());
  expected.push_back(third.get());
  EXPECT_EQ(seen, expected);
}

TEST(SurfaceRegistry, FreeDropsTextureTiles) {
  // This store sets the caller's flag when it is destroyed, so the test can see that Free
  // destroyed it.
  struct Tiles : graphics::TextureTileStore {
    explicit Tiles(bool& released) : released(released) {}
    ~Tiles() override { released = true; }
    bool& released;
  };
  bool released = false;
  auto surface = MakeSurface(1, 1, {0});
  surface->textureTiles = std::make_unique<Tiles>(released);
  surface->Free();
  EXPECT_TRUE(released);
  EXPECT_EQ(surface->textureTiles, nullptr);
}

TEST(EncodeBmp24, WritesBottomUpRowsPaddedToFourBytes) {
  auto surface = MakeSurface(3, 2, {0xFF010203, 0x00040506, 0x00070809, 0x000A0B0C, 0x000D0E0F, 0x00101112});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(surface->EncodeBmp24(bytes));
  // Each 3-pixel row takes 9 bytes, padded to 12. Two rows give 24 bytes, and with the 54-byte
  // header the file is 78 bytes.
  ASSERT_EQ(bytes.size(), 78u);
  // These are the standard BMP fields: file size 78, pixel data at offset 54, a 40-byte info
  // header, width 3, a positive height of 2 (meaning bottom-up rows), one plane and 24 bits per
  // pixel.
  const std::vector<uint8_t> header = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                                       40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + header.size()), header);
  for (size_t i = header.size(); i < 54; ++i) EXPECT_EQ(bytes[i], 0) << i;
  // Bottom row first, blue-green-red, two padding bytes after each 9-byte row.
  const std::vector<uint8_t> rows = {0x0C, 0x0B, 0x0A, 0x0F, 0x0E, 0x0D, 0x12, 0x11, 0x10, 0, 0, 0,
                                     0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0};
  // The top byte of the first pixel (0xFF) is not written; only blue, green and red reach the
  // file.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.end()), rows);
}

TEST(EncodeBmp24, RoundTripsThroughTheLoader) {
  auto surface = MakeSurface(2, 2, {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(surface->EncodeBmp24(bytes));
  Surface loaded;
  // The loader must read the encoder's output back to the same pixel words, including the top-down
  // row order.
  ASSERT_TRUE(loaded.LoadFromMemory(bytes));
  EXPECT_EQ(PixelsOf(loaded), PixelsOf(*surface));
}

TEST(EncodeBmp24, NeedsPixels) {
  Surface empty;
  std::vector<uint8_t> bytes;
  // Encoding a surface with no colour plane fails.
  EXPECT_FALSE(empty.EncodeBmp24(bytes));
}

}  // namespace
