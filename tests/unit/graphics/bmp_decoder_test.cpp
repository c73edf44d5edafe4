// The BMP decoder: every header version, depth and compression, and malformed files.
#include "graphics/bmp_decoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/image_maker.h"

using graphics::DecodeBmp;
using graphics::DecodedImage;

namespace {

const std::vector<uint32_t> palette4 = {0x00000000, 0x00FF0000, 0x0000FF00, 0x000000FF};

// Maps indices through a palette; an index past its end gives 0, as the decoder does in "8 bit
// index beyond the palette".
std::vector<uint32_t> Lookup(const std::vector<uint32_t>& indices, const std::vector<uint32_t>& palette) {
  std::vector<uint32_t> out;
  for (uint32_t i : indices) out.push_back(i < palette.size() ? palette[i] : 0);
  return out;
}

// picture is what MakeBmp encodes; expected lists the decoded pixels with the top row first,
// whatever row order the file uses.
struct DecodeCase {
  const char* what;
  BmpPicture picture;
  std::vector<uint32_t> expected;  // top-down
};

// compression takes the BMP codes 0 uncompressed, 1 RLE8, 2 RLE4 and 3 bit fields, and headerSize
// picks the header version (12 core, 40, 52, 56, 108, 124). masks are red, green, blue and alpha
// in that order.
BmpPicture Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression, uint32_t headerSize,
             std::vector<uint32_t> values, std::vector<uint32_t> palette = {}, std::array<uint32_t, 4> masks = {}) {
  BmpPicture picture;
  picture.width = width;
  picture.height = height;
  picture.bitCount = bits;
  picture.compression = compression;
  picture.headerSize = headerSize;
  picture.values = std::move(values);
  picture.palette = std::move(palette);
  picture.masks = masks;
  return picture;
}

// BMP marks top-down rows with a negative height, the form that "rle top-down" below writes by
// hand.
BmpPicture TopDown(BmpPicture picture) {
  picture.topDown = true;
  return picture;
}

// Nine columns, so each 1-bit row spills into a second byte.
const std::vector<uint32_t> indices9x2 = {0, 1, 1, 0, 1, 0, 0, 1, 1, /**/ 1, 0, 0, 0, 0, 0, 0, 0, 1};
const std::vector<uint32_t> indices5x2 = {0, 1, 2, 3, 1, /**/ 3, 3, 3, 3, 0};
// Three 24-bit pixels make 9 bytes, so each row needs the padding that brings BMP rows to a
// multiple of 4 bytes.
const std::vector<uint32_t> rgb3x2 = {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0, 0x00D0E0F0, 0x00010203};
// Rows long enough for runs and absolute runs in both RLE forms.
const std::vector<uint32_t> rleIndices = {1, 1, 1, 1, 2, 3, 1, 2, 0, 0, /**/ 3, 2, 1, 3, 3, 3, 3, 3, 2, 1};

std::vector<DecodeCase> DecodeCases() {
  // 16-bit fields widen to 8 bits: a 5-bit 16 becomes 0x84 and a 6-bit 32 becomes 0x82. Ten-bit
  // fields narrow: 0x004 gives 0x01 and 0x200 gives 0x80, hence 0x000180FF. At 32 bits an
  // uncompressed pixel keeps its fourth byte, but bit fields keep it only under an alpha mask.
  std::vector<DecodeCase> cases = {
      {"1 bit across a byte", Bmp(9, 2, 1, 0, 40, indices9x2, {0x00000000, 0x00FFFFFF}),
       Lookup(indices9x2, {0x00000000, 0x00FFFFFF})},
      {"4 bit", Bmp(5, 2, 4, 0, 40, indices5x2, palette4), Lookup(indices5x2, palette4)},
      {"8 bit padded rows", Bmp(5, 2, 8, 0, 40, indices5x2, palette4), Lookup(indices5x2, palette4)},
      {"8 bit index beyond the palette", Bmp(2, 1, 8, 0, 40, {1, 5}, {0x00111111, 0x00222222}),
       {0x00222222, 0}},
      {"24 bit padded rows", Bmp(3, 2, 24, 0, 40, rgb3x2), rgb3x2},
      {"32 bit keeps the fourth byte", Bmp(2, 1, 32, 0, 40, {0x80102030, 0x00405060}), {0x80102030, 0x00405060}},
      {"16 bit 5-5-5", Bmp(4, 1, 16, 0, 40, {0x7C00, 0x03E0, 0x001F, 0x4210}),
       {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00848484}},
      {"16 bit fields 5-6-5", Bmp(3, 1, 16, 3, 40, {0xF800, 0x07E0, 0x0410}, {}, {0xF800, 0x07E0, 0x001F, 0}),
       {0x00FF0000, 0x0000FF00, 0x00008284}},
      {"32 bit fields with alpha, v5 header",
       Bmp(2, 1, 32, 3, 124, {0x80102030, 0xFF405060}, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
       {0x80102030, 0xFF405060}},
      {"32 bit fields without alpha mask drop the fourth byte",
       Bmp(1, 1, 32, 3, 40, {0x80102030}, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}), {0x00102030}},
      {"32 bit ten-bit fields, v3 header",
       Bmp(1, 1, 32, 3, 56, {(0x3FFu << 20) | (0x200u << 10) | 0x004u}, {}, {0x000003FF, 0x000FFC00, 0x3FF00000, 0}),
       {0x000180FF}},
      {"core header 8 bit", Bmp(5, 2, 8, 0, 12, indices5x2, palette4), Lookup(indices5x2, palette4)},
      {"core header 24 bit", Bmp(3, 2, 24, 0, 12, rgb3x2), rgb3x2},
      {"core header 1 bit", Bmp(9, 2, 1, 0, 12, indices9x2, {0x00FF0000, 0x000000FF}),
       Lookup(indices9x2, {0x00FF0000, 0x000000FF})},
      {"v2 header 24 bit", Bmp(3, 2, 24, 0, 52, rgb3x2), rgb3x2},
      {"v4 header 24 bit", Bmp(3, 2, 24, 0, 108, rgb3x2), rgb3x2},
      {"v5 header 8 bit", Bmp(5, 2, 8, 0, 124, indices5x2, palette4), Lookup(indices5x2, palette4)},
      {"rle8", Bmp(10, 2, 8, 1, 40, rleIndices, palette4), Lookup(rleIndices, palette4)},
      {"rle4", Bmp(10, 2, 4, 2, 40, rleIndices, palette4), Lookup(rleIndices, palette4)},
      {"rle8 v4 header", Bmp(10, 2, 8, 1, 108, rleIndices, palette4), Lookup(rleIndices, palette4)},
      {"top-down 24 bit", TopDown(Bmp(3, 2, 24, 0, 40, rgb3x2)), rgb3x2},
      {"top-down 8 bit", TopDown(Bmp(5, 2, 8, 0, 40, indices5x2, palette4)), Lookup(indices5x2, palette4)},
      {"top-down 32 bit fields",
       TopDown(Bmp(1, 2, 32, 3, 40, {0x00102030, 0x00405060}, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0})),
       {0x00102030, 0x00405060}},
  };
  // Hand-made RLE8 streams: a delta skips pixels (they stay 0), an early end of bitmap leaves the rest 0,
  // runs past the row's end are cut, and a stream may end without an end-of-bitmap code.
  // Index 0 is grey here, so that skipped pixels (0) stand out.
  const std::vector<uint32_t> greyFirst = {0x00777777, 0x00FF0000, 0x0000FF00, 0x000000FF};
  // Rows run bottom-up. 2,1 puts two of index 1 on the bottom row, the delta 0,2,1,1 moves one
  // right and one up, 1,3 puts index 3 at column 3 of the middle row, and 0,1 ends the bitmap with
  // the top row still 0.
  BmpPicture delta = Bmp(4, 3, 8, 1, 40, {}, greyFirst);
  delta.pixelData = {2, 1, 0, 2, 1, 1, 1, 3, /* end of bitmap */ 0, 1};
  cases.push_back({"rle8 delta and early end", delta,
                   {0, 0, 0, 0, /**/ 0, 0, 0, 0x000000FF, /**/ 0x00FF0000, 0x00FF0000, 0, 0}});
  BmpPicture longRun = Bmp(3, 2, 8, 1, 40, {}, greyFirst);
  // A run of 200 fills only the bottom row's 3 pixels, 0,0 ends the line, and 1,3 sets one pixel
  // of the top row before the data runs out.
  longRun.pixelData = {200, 2, 0, 0, 1, 3};
  cases.push_back({"rle8 run past the row end, no end code", longRun,
                   {0x000000FF, 0, 0, /**/ 0x0000FF00, 0x0000FF00, 0x0000FF00}});
  BmpPicture rle4Absolute = Bmp(5, 1, 4, 2, 40, {}, palette4);
  // 0,5 starts an absolute run of five nibbles held in 0x12 0x31 0x20; a pad byte 0 keeps the run
  // 16-bit aligned before 0,1 ends the bitmap.
  rle4Absolute.pixelData = {0, 5, 0x12, 0x31, 0x20, 0, 0, 1};
  cases.push_back({"rle4 absolute run of odd length", rle4Absolute, Lookup({1, 2, 3, 1, 2}, palette4)});
  return cases;
}

class BmpDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(BmpDecode, GivesThePicture) {
  const DecodeCase& c = GetParam();
  std::vector<uint8_t> file = MakeBmp(c.picture);
  DecodedImage image;
  ASSERT_TRUE(DecodeBmp(file, image));
  EXPECT_EQ(image.width, c.picture.width);
  EXPECT_EQ(image.height, c.picture.height);
  EXPECT_EQ(image.pixels, c.expected);
  // No case here fills the separate alpha plane, even with an alpha mask; the fourth byte stays in
  // pixels.
  EXPECT_TRUE(image.alpha.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, BmpDecode, testing::ValuesIn(DecodeCases()),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

struct BrokenCase {
  const char* what;
  BmpPicture picture;
  // Changes bytes of a file that decodes before the change.
  std::function<void(std::vector<uint8_t>&)> damage;
};

std::vector<BrokenCase> BrokenCases() {
  BmpPicture rgb = Bmp(3, 2, 24, 0, 40, rgb3x2);
  BmpPicture indexed = Bmp(5, 2, 8, 0, 40, indices5x2, palette4);
  BmpPicture rle = Bmp(10, 2, 8, 1, 40, rleIndices, palette4);
  BmpPicture fields = Bmp(1, 1, 32, 3, 40, {0}, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0});
  // Writes a little-endian word. Offsets follow the BMP layout: 10 is the pixel data offset, 14
  // the header size, 18 the width, 22 the height, 28 the bits per pixel, 30 the compression, 46
  // the colours used, and 54 the first mask after a 40-byte header.
  auto set32 = [](size_t offset, uint32_t value) {
    return [=](std::vector<uint8_t>& f) { PutLe32(f, offset, value); };
  };
  auto set16 = [](size_t offset, uint16_t value) {
    return [=](std::vector<uint8_t>& f) {
      f[offset] = static_cast<uint8_t>(value);
      f[offset + 1] = static_cast<uint8_t>(value >> 8);
    };
  };
  // The RLE file's pixel data begins after the 14-byte file header, the 40-byte header and 4 colours.
  auto replaceStream = [](std::vector<uint8_t> stream) {
    return [=](std::vector<uint8_t>& f) {
      f.resize(14 + 40 + 16);
      f.insert(f.end(), stream.begin(), stream.end());
    };
  };
  // 0x80000000 has no positive int counterpart; 16385 columns and 8192 × 8192 pixels must be
  // refused, and so must an RLE file with a negative height and a mask whose bits are not one run.
  // The RLE streams stop inside an absolute run of 9, inside a delta, and after a run count with
  // no index byte.
  return {
      {"not BM", rgb, [](std::vector<uint8_t>& f) { f[1] = 'A'; }},
      {"shorter than the headers", rgb, [](std::vector<uint8_t>& f) { f.resize(30); }},
      {"file header only", rgb, [](std::vector<uint8_t>& f) { f.resize(16); }},
      {"unknown header size", rgb, set32(14, 20)},
      {"header beyond the file", rgb, set32(14, 124)},
      {"zero width", rgb, set32(18, 0)},
      {"negative width", rgb, set32(18, 0xFFFFFFFF)},
      {"zero height", rgb, set32(22, 0)},
      {"most negative height", rgb, set32(22, 0x80000000)},
      {"too wide", rgb, set32(18, 16385)},
      {"too many pixels", rgb, [](std::vector<uint8_t>& f) { PutLe32(f, 18, 8192), PutLe32(f, 22, 8192); }},
      {"two bits per pixel", indexed, set16(28, 2)},
      {"zero bits per pixel", rgb, set16(28, 0)},
      {"jpeg compression", rgb, set32(30, 4)},
      {"png compression", rgb, set32(30, 5)},
      {"alpha bit fields compression", rgb, set32(30, 6)},
      {"rle8 at 24 bits", rgb, set32(30, 1)},
      {"rle4 at 8 bits", indexed, set32(30, 2)},
      {"rle top-down", rle, set32(22, static_cast<uint32_t>(-2))},
      {"bit fields at 24 bits", rgb, set32(30, 3)},
      {"split mask", fields, set32(54, 0x00F0F000)},
      {"pixel offset beyond the file", rgb, set32(10, 1000)},
      {"pixel rows cut short", rgb, [](std::vector<uint8_t>& f) { f.pop_back(); }},
      {"palette beyond the file", indexed, set32(46, 256)},
      {"rle absolute run cut short", rle, replaceStream({2, 1, 0, 9, 1, 2})},
      {"rle delta cut short", rle, replaceStream({2, 1, 0, 2, 1})},
      {"rle code cut short", rle, replaceStream({2, 1, 5})},
  };
}

class BmpBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(BmpBroken, IsRefused) {
  const BrokenCase& c = GetParam();
  std::vector<uint8_t> file = MakeBmp(c.picture);
  DecodedImage image;
  // Checking the clean file first ties each refusal to the damage alone.
  ASSERT_TRUE(DecodeBmp(file, image)) << "the undamaged file must decode";
  c.damage(file);
  EXPECT_FALSE(DecodeBmp(file, image));
  // image still holds the first decode's picture here, so a refused file must also empty it.
  EXPECT_TRUE(image.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, BmpBroken, testing::ValuesIn(BrokenCases()),
                         [](const testing::TestParamInfo<BrokenCase>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(BmpDecode, EmptyInputIsRefused) {
  DecodedImage image;
  EXPECT_FALSE(DecodeBmp({}, image));
}

}  // namespace
