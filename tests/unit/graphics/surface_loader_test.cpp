// Loading surfaces from file images in memory: recognition by the first bytes, ".mvg" containers, alpha
// images and the frame table.
#include <gtest/gtest.h>

#include "support/image_maker.h"
#include "surface_fixture.h"

using graphics::Surface;
using graphics::SurfaceKind;

namespace {

// These are pixel words in row-major order, top-down. They serve as the expected colour plane for
// every 2x2 colour image below, whether it comes from a BMP, a PNG or an .mvg.
const std::vector<uint32_t> colours2x2 = {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0};

std::vector<uint8_t> Bmp2x2() {
  BmpPicture picture;
  picture.width = 2;
  picture.height = 2;
  picture.values = colours2x2;
  return MakeBmp(picture);
}

// Multiplying by 0x010101 copies the level into the three low bytes, so a level of 0x40 gives
// 0x00404040 in every pixel.
std::vector<uint8_t> GreyBmp(int32_t width, int32_t height, uint32_t level) {
  BmpPicture picture;
  picture.width = width;
  picture.height = height;
  picture.values.assign(static_cast<size_t>(width * height), level * 0x010101u);
  return MakeBmp(picture);
}

// Twelve samples are 2x2 pixels of three channels each, in R, G, B order. The first pixel (0x10,
// 0x20, 0x30) becomes 0x00102030, matching colours2x2.
std::vector<uint8_t> RgbPng2x2() {
  PngPicture picture;
  picture.width = 2;
  picture.height = 2;
  picture.samples = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0};
  return MakePng(picture);
}

// In PNG, colour type 6 is RGBA, so this is one pixel whose fourth sample is its opacity.
std::vector<uint8_t> RgbaPng1x1(uint16_t opacity) {
  PngPicture picture;
  picture.colourType = 6;
  picture.samples = {0x10, 0x20, 0x30, opacity};
  return MakePng(picture);
}

// In PNG, colour type 0 is greyscale, so this is a two-pixel row of grey levels.
std::vector<uint8_t> GreyPng2x1(uint16_t left, uint16_t right) {
  PngPicture picture;
  picture.width = 2;
  picture.colourType = 0;
  picture.samples = {left, right};
  return MakePng(picture);
}

// The PNG signature starts 0x89 'P' 'N' 'G'. Overwriting bytes 1 and 3 gives 0x89 'G' 'N' 'P'. The
// top-level loader rejects this, but inside an .mvg it still loads as a PNG.
std::vector<uint8_t> Swapped(std::vector<uint8_t> png) {
  png[1] = 'G';
  png[3] = 'P';
  return png;
}

std::vector<uint8_t> BrokenBmp() {
  std::vector<uint8_t> bmp = Bmp2x2();
  bmp.resize(bmp.size() - 1);
  return bmp;
}

// Recognition uses only the leading bytes. Files that are unknown, too short, empty or broken all
// fail and leave the surface Empty.
TEST(LoadFromMemory, RecognisesTheFormatByItsFirstBytes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    bool loads;
    SurfaceKind kind;
  };
  const Case cases[] = {
      {"bmp", Bmp2x2(), true, SurfaceKind::Opaque},
      {"png", RgbPng2x2(), true, SurfaceKind::Opaque},
      {"png with alpha", RgbaPng1x1(0x80), true, SurfaceKind::Alpha},
      {"mvg", MakeMvg({.colour = Bmp2x2()}), true, SurfaceKind::Opaque},
      {"swapped png signature at the top", Swapped(RgbPng2x2()), false, SurfaceKind::Empty},
      {"unknown", {'G', 'I', 'F', '8', '9', 'a'}, false, SurfaceKind::Empty},
      {"one byte", {'B'}, false, SurfaceKind::Empty},
      {"empty", {}, false, SurfaceKind::Empty},
      {"broken bmp", BrokenBmp(), false, SurfaceKind::Empty},
  };
  for (const Case& c : cases) {
    // The surface starts with both planes and the Alpha kind, so each case also checks that a load
    // drops or replaces whatever planes were there before.
    auto surface = MakeSurface(1, 1, {7}, SurfaceKind::Alpha, {0});
    EXPECT_EQ(surface->LoadFromMemory(c.data), c.loads) << c.what;
    EXPECT_EQ(surface->Kind(), c.kind) << c.what;
    EXPECT_EQ(surface->HasColourPlane(), c.loads) << c.what;
    EXPECT_EQ(surface->HasAlphaPlane(), c.kind == SurfaceKind::Alpha) << c.what;
  }
}

// Opacity 0x80 goes into the top byte of the colour word (0x80102030). The alpha plane gets the
// same top byte plus 255 − 0x80 = 0x7F in each low byte, giving 0x807F7F7F.
TEST(LoadFromMemory, PngWithAlphaFillsBothPlanes) {
  Surface surface;
  ASSERT_TRUE(surface.LoadFromMemory(RgbaPng1x1(0x80)));
  EXPECT_EQ(PixelsOf(surface), (std::vector<uint32_t>{0x80102030}));
  EXPECT_EQ(AlphaOf(surface), (std::vector<uint32_t>{0x807F7F7F}));
}

// The pixels come back in the same top-down order colours2x2 lists them, whatever row order the
// BMP stores.
TEST(LoadFromMemory, BmpPixelsLandTopDown) {
  Surface surface;
  ASSERT_TRUE(surface.LoadFromMemory(Bmp2x2()));
  EXPECT_EQ(surface.Width(), 2);
  EXPECT_EQ(surface.Height(), 2);
  EXPECT_EQ(PixelsOf(surface), colours2x2);
}

// This describes one .mvg container and the surface it must produce; an empty vector means the
// plane must be absent.
struct MvgCase {
  const char* what;
  std::vector<uint8_t> file;
  bool loads;
  SurfaceKind kind;
  std::vector<uint32_t> pixels;  // empty: no colour plane
  std::vector<uint32_t> alpha;   // empty: no alpha plane
};

// The little-endian 32-bit field at the given offset is overwritten, so a block offset can be
// pointed outside the file.
std::vector<uint8_t> WithField(std::vector<uint8_t> file, size_t offset, uint32_t value) {
  PutLe32(file, offset, value);
  return file;
}

std::vector<MvgCase> MvgCases() {
  const std::vector<uint32_t> grey2x2(4, 0x00404040);
  // The cases show these rules. An alpha image smaller than the colour image is placed top-left
  // with 0 elsewhere, and a larger one is cut. A 48-byte header ignores the alpha block. Unknown
  // blocks are skipped while the load still succeeds. Version 2 gives ColourKey while keeping the
  // alpha plane. An alpha block without a colour block, a broken image or an offset beyond the
  // file fails. A header cut short succeeds but leaves the surface Empty.
  return {
      {"bmp colour", MakeMvg({.colour = Bmp2x2()}), true, SurfaceKind::Opaque, colours2x2, {}},
      {"png colour", MakeMvg({.colour = RgbPng2x2()}), true, SurfaceKind::Opaque, colours2x2, {}},
      {"swapped png colour", MakeMvg({.colour = Swapped(RgbPng2x2())}), true, SurfaceKind::Opaque, colours2x2, {}},
      {"bmp colour and bmp alpha", MakeMvg({.colour = Bmp2x2(), .alpha = GreyBmp(2, 2, 0x40)}), true,
       SurfaceKind::Alpha, colours2x2, grey2x2},
      {"png alpha uses its colours", MakeMvg({.colour = Bmp2x2(), .alpha = Swapped(GreyPng2x1(0, 255))}), true,
       SurfaceKind::Alpha, colours2x2, {0, 0x00FFFFFF, 0, 0}},
      {"smaller alpha sits top-left, rest opaque", MakeMvg({.colour = Bmp2x2(), .alpha = GreyBmp(1, 1, 0xFF)}), true,
       SurfaceKind::Alpha, colours2x2, {0x00FFFFFF, 0, 0, 0}},
      {"larger alpha is cut", MakeMvg({.colour = Bmp2x2(), .alpha = GreyBmp(3, 3, 0x40)}), true, SurfaceKind::Alpha,
       colours2x2, grey2x2},
      {"header of 48 bytes ignores alpha", MakeMvg({.headerSize = 48, .colour = Bmp2x2(), .alpha = GreyBmp(2, 2, 9)}),
       true, SurfaceKind::Opaque, colours2x2, {}},
      {"unknown colour block is skipped", MakeMvg({.colour = {'G', 'I', 'F', '8', '9', 'a'}}), true,
       SurfaceKind::Empty, {}, {}},
      {"unknown alpha block is skipped", MakeMvg({.colour = Bmp2x2(), .alpha = {'x', 'y', 'z', 'w'}}), true,
       SurfaceKind::Opaque, colours2x2, {}},
      {"version 2 is colour-keyed", MakeMvg({.version = 2, .colour = RgbaPng1x1(0x80)}), true,
       SurfaceKind::ColourKey, {0x80102030}, {0x807F7F7F}},
      {"version 2 without colour stays empty", MakeMvg({.version = 2, .colour = {'?', '?', '?', '?'}}), true,
       SurfaceKind::Empty, {}, {}},
      {"alpha without colour", MakeMvg({.alpha = GreyBmp(2, 2, 0)}), false, SurfaceKind::Empty, {}, {}},
      {"broken colour image", MakeMvg({.colour = BrokenBmp()}), false, SurfaceKind::Empty, {}, {}},
      {"broken alpha image", MakeMvg({.colour = Bmp2x2(), .alpha = BrokenBmp()}), false, SurfaceKind::Empty, {}, {}},
      {"colour block outside the file", WithField(MakeMvg({.colour = Bmp2x2()}), MvgColourOffsetField, 0xFFFFFFF0),
       false, SurfaceKind::Empty, {}, {}},
      {"alpha block outside the file",
       WithField(MakeMvg({.colour = Bmp2x2(), .alpha = GreyBmp(2, 2, 0)}), MvgAlphaOffsetField, 1 << 20), false,
       SurfaceKind::Empty, {}, {}},
      {"table block outside the file",
       WithField(MakeMvg({.colour = Bmp2x2(), .frameTable = std::vector<uint8_t>(32, 1)}), MvgTableOffsetField,
                 0x7FFFFFFF),
       false, SurfaceKind::Empty, {}, {}},
      {"header cut short", std::vector<uint8_t>{'M', 'V', 'G', 0, 0, 0, 1, 0, 64}, true, SurfaceKind::Empty, {}, {}},
  };
}

class MvgLoad : public testing::TestWithParam<MvgCase> {};

TEST_P(MvgLoad, FillsThePlanes) {
  const MvgCase& c = GetParam();
  Surface surface;
  EXPECT_EQ(surface.LoadFromMemory(c.file), c.loads);
  EXPECT_EQ(surface.Kind(), c.kind);
  EXPECT_EQ(PixelsOf(surface), c.pixels);
  EXPECT_EQ(AlphaOf(surface), c.alpha);
}

// Each case's description is turned into a test name by replacing every non-alphanumeric character
// with '_', since test names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, MvgLoad, testing::ValuesIn(MvgCases()),
                         [](const testing::TestParamInfo<MvgCase>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// The frame table is kept through a plain BMP load and through Free. It changes only when a later
// .mvg brings its own table, here one record with height 4.
TEST(MvgLoad, FrameTableIsKeptAcrossLaterLoads) {
  Surface surface;
  std::vector<uint8_t> table = FrameTableBytes({{0, 0, 8, 8, 100, 0, 0, 0}, {}, {8, 0, 8, 8, 50, 1, 0, 0}});
  table.resize(table.size() + 4, 0xEE);  // bytes after the last whole record are ignored
  ASSERT_TRUE(surface.LoadFromMemory(MakeMvg({.colour = Bmp2x2(), .frameTable = table})));
  EXPECT_EQ(surface.FrameTable().RecordCount(), 3);
  EXPECT_EQ(surface.FrameTable().CharacterCount(), 2);
  EXPECT_EQ(surface.FrameTable().Records()[2].duration, 50);
  ASSERT_TRUE(surface.LoadFromMemory(Bmp2x2()));
  surface.Free();
  EXPECT_EQ(surface.FrameTable().RecordCount(), 3);
  ASSERT_TRUE(surface.LoadFromMemory(MakeMvg({.colour = Bmp2x2(), .frameTable = FrameTableBytes({{1, 2, 3, 4}})})));
  EXPECT_EQ(surface.FrameTable().RecordCount(), 1);
  EXPECT_EQ(surface.FrameTable().Records()[0].height, 4);
}

// An alpha load onto an empty surface fails for both formats. On a surface with colour it leaves
// the colour words untouched, and grey levels 0x10 and 0xF0 become 0x00101010 and 0x00F0F0F0.
TEST(AlphaLoad, NeedsTheColourImageAndLeavesItAlone) {
  Surface empty;
  EXPECT_FALSE(empty.LoadAlphaBmp(GreyBmp(1, 1, 0)));
  EXPECT_FALSE(empty.LoadAlphaPng(GreyPng2x1(0, 0)));
  EXPECT_EQ(empty.Kind(), SurfaceKind::Empty);

  auto surface = MakeSurface(2, 1, {1, 2});
  ASSERT_TRUE(surface->LoadAlphaPng(GreyPng2x1(0x10, 0xF0)));
  EXPECT_EQ(surface->Kind(), SurfaceKind::Alpha);
  EXPECT_EQ(PixelsOf(*surface), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(AlphaOf(*surface), (std::vector<uint32_t>{0x00101010, 0x00F0F0F0}));
  // A broken alpha image leaves the surface as it was.
  EXPECT_FALSE(surface->LoadAlphaBmp(BrokenBmp()));
  EXPECT_EQ(surface->Kind(), SurfaceKind::Alpha);
  EXPECT_EQ(AlphaOf(*surface), (std::vector<uint32_t>{0x00101010, 0x00F0F0F0}));
}

TEST(AlphaLoad, PngAlphaChannelIsNotUsed) {
  auto surface = MakeSurface(1, 1, {1});
  // Opacity 0 in the image has no effect on the result, because only the first three samples reach
  // the alpha plane.
  ASSERT_TRUE(surface->LoadAlphaPng(RgbaPng1x1(0x00)));
  // The image's colours are taken as they are (its opacity rides in the fourth byte).
  EXPECT_EQ(AlphaOf(*surface), (std::vector<uint32_t>{0x00102030}));
}

// Pictures of a million pixels and more are written past the caches; every format still gives every pixel.
// The width makes the rows start at every offset within a cache line.
TEST(LargePictureLoad, FillsThePlanesWhole) {
  // 1030 × 1024 = 1,054,720 pixels, which is over a million.
  constexpr uint32_t width = 1030, height = 1024;
  // Each channel c (0 to 3) of pixel (x, y) gets its own mix of x and y, masked to one byte, so
  // neighbouring pixels and channels differ.
  auto channel = [](uint32_t x, uint32_t y, uint32_t c) { return (x * (7 + c) + y * (3 + 5 * c) + c * 50) & 0xFF; };
  PngPicture rgba{.width = width, .height = height, .colourType = 6};
  PngPicture rgb{.width = width, .height = height, .colourType = 2};
  PngPicture grey{.width = width, .height = height, .colourType = 0};
  PngPicture palette{.width = width, .height = height, .colourType = 3};
  BmpPicture bgr{.width = static_cast<int32_t>(width), .height = static_cast<int32_t>(height)};
  // Entry i of the palette is i × 0x010307 cut to 24 bits. The green value serves as each pixel's
  // palette index.
  for (uint32_t i = 0; i < 256; ++i) palette.palette.push_back(i * 0x00010307u & 0x00FFFFFF);
  std::vector<uint32_t> rgbaPixels, rgbaAlpha, rgbPixels, greyPixels, palettePixels;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t r = channel(x, y, 0), g = channel(x, y, 1), b = channel(x, y, 2), a = channel(x, y, 3);
      auto sample = [](uint32_t value) { return static_cast<uint16_t>(value); };
      rgba.samples.insert(rgba.samples.end(), {sample(r), sample(g), sample(b), sample(a)});
      rgb.samples.insert(rgb.samples.end(), {sample(r), sample(g), sample(b)});
      grey.samples.push_back(sample(a));
      palette.samples.push_back(sample(g));
      // The colour word of the RGBA PNG has opacity in the top byte above R, G, B. Its alpha word
      // keeps the opacity on top and puts 255 − opacity in each low byte, the same rule as
      // 0x807F7F7F above.
      rgbaPixels.push_back((a << 24) | (r << 16) | (g << 8) | b);
      rgbaAlpha.push_back((a << 24) | ((255 - a) * 0x010101u));
      rgbPixels.push_back((r << 16) | (g << 8) | b);
      greyPixels.push_back(a * 0x010101u);
      palettePixels.push_back(palette.palette[g]);
    }
  }
  // The BMP gets the same RGB values, so it shares the expected colour plane with the RGB PNG.
  bgr.values = rgbPixels;

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    SurfaceKind kind;
    // Each case points to its expected plane, so the million-word vectors are not copied into
    // every case.
    const std::vector<uint32_t>* pixels;
    std::vector<uint32_t> alpha;
  };
  // A grey PNG used as .mvg alpha gives level × 0x010101 with nothing in the top byte, unlike the
  // alpha plane of the RGBA PNG.
  Case cases[] = {
      {"rgba png", MakePng(rgba), SurfaceKind::Alpha, &rgbaPixels, rgbaAlpha},
      {"rgb png", MakePng(rgb), SurfaceKind::Opaque, &rgbPixels, {}},
      {"palette png", MakePng(palette), SurfaceKind::Opaque, &palettePixels, {}},
      {"24-bit bmp", MakeBmp(bgr), SurfaceKind::Opaque, &rgbPixels, {}},
      {"mvg with a grey alpha png", MakeMvg({.colour = MakeBmp(bgr), .alpha = MakePng(grey)}), SurfaceKind::Alpha,
       &rgbPixels, greyPixels},
  };
  for (const Case& c : cases) {
    Surface surface;
    ASSERT_TRUE(surface.LoadFromMemory(c.file)) << c.what;
    EXPECT_EQ(surface.Kind(), c.kind) << c.what;
    ASSERT_EQ(surface.Width(), static_cast<int>(width)) << c.what;
    ASSERT_EQ(surface.Height(), static_cast<int>(height)) << c.what;
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing the million-element
    // vectors.
    EXPECT_TRUE(PixelsOf(surface) == *c.pixels) << c.what;
    EXPECT_TRUE(AlphaOf(surface) == c.alpha) << c.what;
  }
}

}  // namespace
