// The PNG decoder: every colour type and depth, interlacing, the swapped signature, and broken files.
#include "graphics/png_decoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/image_maker.h"

using graphics::DecodedImage;
using graphics::DecodePng;
using graphics::PngSignature;

namespace {

// The samples run in row order with one value per channel. They are 16 bits wide so the 16-bit
// depths fit. The palette is used only by colour type 3.
PngPicture Png(uint32_t width, uint32_t height, int colourType, int bitDepth, std::vector<uint16_t> samples,
            std::vector<uint32_t> palette = {}) {
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.colourType = colourType;
  picture.bitDepth = bitDepth;
  picture.samples = std::move(samples);
  picture.palette = std::move(palette);
  return picture;
}

// The alpha-plane pixel of an opacity.
uint32_t AlphaPixel(uint32_t opacity) { return (opacity << 24) | ((255 - opacity) * 0x010101u); }

// Expected pixels are 0xAARRGGBB, with a 0 top byte when the picture has no alpha. Each
// alpha-plane word holds the opacity in its top byte and 255 minus the opacity in the colour
// bytes, so opacity 0x80 gives 0x807F7F7F.
struct PngCase {
  const char* what;
  PngPicture picture;
  std::vector<uint32_t> pixels;
  std::vector<uint32_t> alpha;  // empty: no alpha plane
};

// Three entries, so the indices 9 and 250 in the cases below lie beyond it and are expected to
// decode as 0.
const std::vector<uint32_t> palette3 = {0x00102030, 0x00405060, 0x00708090};

// Low depths are scaled up to 8 bits: a 2-bit 1 becomes 1 × 85 = 0x55, and a 4-bit 5 becomes 5 ×
// 17 = 0x55. A 16-bit sample keeps only its high byte, so 0x1234 becomes 0x12 and an alpha of
// 0xFF00 becomes 0xFF.
std::vector<PngCase> PngCases() {
  return {
      {"grey 1 bit", Png(9, 1, 0, 1, {0, 1, 1, 0, 1, 0, 0, 0, 1}),
       {0, 0x00FFFFFF, 0x00FFFFFF, 0, 0x00FFFFFF, 0, 0, 0, 0x00FFFFFF}, {}},
      {"grey 2 bit ramp", Png(4, 1, 0, 2, {0, 1, 2, 3}), {0, 0x00555555, 0x00AAAAAA, 0x00FFFFFF}, {}},
      {"grey 4 bit ramp", Png(3, 1, 0, 4, {0, 5, 15}), {0, 0x00555555, 0x00FFFFFF}, {}},
      {"grey 8 bit keeps levels", Png(3, 1, 0, 8, {0, 17, 200}), {0, 0x00111111, 0x00C8C8C8}, {}},
      {"grey 16 bit stripped", Png(2, 1, 0, 16, {0x1234, 0xFFFF}), {0x00121212, 0x00FFFFFF}, {}},
      {"rgb 8 bit", Png(2, 1, 2, 8, {0x10, 0x20, 0x30, 0xA0, 0xB0, 0xC0}), {0x00102030, 0x00A0B0C0}, {}},
      {"rgb 16 bit stripped", Png(1, 1, 2, 16, {0x1234, 0x5678, 0x9ABC}), {0x0012569A}, {}},
      {"palette 1 bit", Png(3, 1, 3, 1, {1, 0, 1}, {0x00102030, 0x00405060}), {0x00405060, 0x00102030, 0x00405060},
       {}},
      {"palette 2 bit", Png(3, 1, 3, 2, {2, 1, 0}, palette3), {0x00708090, 0x00405060, 0x00102030}, {}},
      {"palette 4 bit, index beyond the palette", Png(3, 1, 3, 4, {2, 9, 0}, palette3), {0x00708090, 0, 0x00102030},
       {}},
      {"palette 8 bit", Png(2, 2, 3, 8, {0, 1, 2, 250}, palette3), {0x00102030, 0x00405060, 0x00708090, 0}, {}},
      {"grey with alpha 8 bit", Png(2, 1, 4, 8, {0x40, 0x80, 0xFF, 0}), {0x80404040, 0x00FFFFFF},
       {AlphaPixel(0x80), AlphaPixel(0)}},
      {"grey with alpha 16 bit", Png(1, 1, 4, 16, {0x4000, 0xFF00}), {0xFF404040}, {AlphaPixel(0xFF)}},
      {"rgb with alpha 8 bit", Png(2, 1, 6, 8, {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0}),
       {0xFF102030, 0x00405060}, {0xFF000000, 0x00FFFFFF}},
      {"rgb with alpha 16 bit", Png(1, 1, 6, 16, {0x1000, 0x2000, 0x3000, 0x8000}), {0x80102030},
       {AlphaPixel(0x80)}},
  };
}

class PngDecode : public testing::TestWithParam<PngCase> {};

// Every case is decoded again with interlacing, and the expected output is the same.
TEST_P(PngDecode, GivesThePicture) {
  const PngCase& c = GetParam();
  for (bool interlaced : {false, true}) {
    PngPicture picture = c.picture;
    picture.interlaced = interlaced;
    DecodedImage image;
    ASSERT_TRUE(DecodePng(MakePng(picture), image)) << "interlaced " << interlaced;
    EXPECT_EQ(image.width, static_cast<int32_t>(picture.width));
    EXPECT_EQ(image.height, static_cast<int32_t>(picture.height));
    EXPECT_EQ(image.pixels, c.pixels) << "interlaced " << interlaced;
    EXPECT_EQ(image.alpha, c.alpha) << "interlaced " << interlaced;
  }
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_'.
// For example "palette 8 bit" becomes "palette_8_bit".
INSTANTIATE_TEST_SUITE_P(Table, PngDecode, testing::ValuesIn(PngCases()),
                         [](const testing::TestParamInfo<PngCase>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Every pass of the interlacing holds pixels of a 9 × 9 picture; the whole picture comes out in place.
TEST(PngDecode, InterlacedPicturesAreAssembledWhole) {
  // Each pixel's three samples are distinct from every other pixel's, so a pixel a pass puts in
  // the wrong place is caught. Pixel 80, for example, is 80, 175, 240, which gives 0x0050AFF0.
  PngPicture picture = Png(9, 9, 2, 8, {});
  for (uint16_t i = 0; i < 81; ++i) {
    picture.samples.push_back(static_cast<uint16_t>(i));
    picture.samples.push_back(static_cast<uint16_t>(255 - i));
    picture.samples.push_back(static_cast<uint16_t>(i * 3 % 256));
  }
  picture.interlaced = true;
  DecodedImage image;
  ASSERT_TRUE(DecodePng(MakePng(picture), image));
  ASSERT_EQ(image.pixels.size(), 81u);
  for (uint32_t i = 0; i < 81; ++i)
    EXPECT_EQ(image.pixels[i], (i << 16) | ((255 - i) << 8) | (i * 3 % 256)) << i;
}

TEST(PngDecode, SwappedSignatureOnlyWhenAllowed) {
  // Bytes 1 and 3 of the PNG signature are 'P' and 'G'; writing them the other way round gives the
  // swapped signature.
  std::vector<uint8_t> file = MakePng(Png(1, 1, 2, 8, {1, 2, 3}));
  file[1] = 'G';
  file[3] = 'P';
  DecodedImage image;
  EXPECT_FALSE(DecodePng(file, image));
  ASSERT_TRUE(DecodePng(file, image, PngSignature::AnyOrder));
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0x00010203}));
}

TEST(PngDecode, PicturesPackedAsTightlyAsDeflateAllowsStillDecode) {
  // One colour throughout: deflate packs the rows close to its limit of 1032 bytes per stored byte.
  const uint32_t side = 2048;
  // 2048 × 2048 = 4,194,304 zero samples. The check below needs a file under 4,194,304 / 800
  // bytes, that is at most 5242.
  const std::vector<uint8_t> file = MakePng(Png(side, side, 0, 8, std::vector<uint16_t>(side * side, 0)));
  ASSERT_LT(file.size() * 800, size_t{side} * side) << "the file should be packed tightly";
  DecodedImage image;
  ASSERT_TRUE(DecodePng(file, image));
  EXPECT_EQ(image.width, static_cast<int32_t>(side));
  EXPECT_EQ(image.pixels, std::vector<uint32_t>(size_t{side} * side, 0));
}

// The CRC-32 that PNG chunks carry: reflected polynomial 0xEDB88320, start at all ones, invert at
// the end. 0u - (crc & 1) is all ones only when the low bit is set, so the polynomial is applied
// without a branch.
uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void PutBe32(std::vector<uint8_t>& f, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[offset + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Rewrites the IHDR size and its CRC, so that only the size is wrong.
std::function<void(std::vector<uint8_t>&)> SetSize(uint32_t width, uint32_t height) {
  // The 8-byte signature, the chunk's 4-byte length and its 4-byte type put the width at 16 and
  // the height at 20. The CRC covers the type and the 13 data bytes, 17 bytes from offset 12, and
  // is stored right after them at 29.
  return [=](std::vector<uint8_t>& f) {
    PutBe32(f, 16, width);
    PutBe32(f, 20, height);
    PutBe32(f, 29, Crc32(f.data() + 12, 17));
  };
}

struct BrokenPng {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> damage;
};

// Byte 29 is the first byte of the header's CRC. The header chunk ends at 33, so byte 45 lies in
// the data of the chunk that follows it. 16385 is one more than 16384, and 8192 × 8192 is
// 67,108,864 pixels. The last case names 16,777,216 pixels for a file that is only a few hundred
// bytes long.
const BrokenPng brokenPngs[] = {
    {"empty", [](std::vector<uint8_t>& f) { f.clear(); }},
    {"signature only", [](std::vector<uint8_t>& f) { f.resize(8); }},
    {"short signature", [](std::vector<uint8_t>& f) { f.resize(5); }},
    {"bad signature byte", [](std::vector<uint8_t>& f) { f[6] = 0; }},
    {"cut in the header", [](std::vector<uint8_t>& f) { f.resize(20); }},
    {"cut in the image data", [](std::vector<uint8_t>& f) { f.resize(f.size() - 20); }},
    {"header checksum wrong", [](std::vector<uint8_t>& f) { f[29] ^= 1; }},
    {"image data damaged", [](std::vector<uint8_t>& f) { f[45] ^= 0x55; }},
    {"zero width", SetSize(0, 4)},
    {"too wide", SetSize(16385, 1)},
    {"too many pixels", SetSize(8192, 8192)},
    {"more pixels than deflate can pack into the file", SetSize(4096, 4096)},
};

class PngBroken : public testing::TestWithParam<BrokenPng> {};

// The undamaged file is decoded first, so any refusal comes from the damage. The same image is
// reused, so its pixels must be cleared by the failed decode.
TEST_P(PngBroken, IsRefused) {
  std::vector<uint16_t> samples(8 * 8 * 3);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint16_t>(i * 37 % 256);
  std::vector<uint8_t> file = MakePng(Png(8, 8, 2, 8, samples));
  DecodedImage image;
  ASSERT_TRUE(DecodePng(file, image)) << "the undamaged file must decode";
  GetParam().damage(file);
  EXPECT_FALSE(DecodePng(file, image));
  EXPECT_TRUE(image.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, PngBroken, testing::ValuesIn(brokenPngs),
                         [](const testing::TestParamInfo<BrokenPng>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
