// The ".cur" and ".ico" reader: every accepted depth and transparency rule, the choice among several
// pictures, the hotspot, and files damaged in each field the reader checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/byte_fields.h"
#include "platform/cursor_icon_reader.h"
#include "support/cursor_writer.h"

namespace platform {
namespace {

using testsupport::CursorPicture;
using testsupport::FilledPixels;
using testsupport::WriteCursorFile;

// Pixels as the reader returns them, alpha in the top byte: the colour constants are fully opaque,
// while Clear and Invert have alpha zero.
constexpr uint32_t Red = 0xFFFF0000;
constexpr uint32_t Green = 0xFF00FF00;
constexpr uint32_t White = 0xFFFFFFFF;
constexpr uint32_t Black = 0xFF000000;
constexpr uint32_t Clear = 0x00000000;
constexpr uint32_t Invert = 0x00FFFFFF;  // mask set over a colour: inverts the screen on Windows

// 5 × 3: odd widths make every depth pad its rows.
CursorPicture Picture(int bitCount, std::vector<uint32_t> pixels) {
  CursorPicture picture;
  picture.width = 5;
  picture.height = 3;
  // Hotspot (1, 2) lies inside the 5 × 3 picture, so the depth test can expect it unchanged.
  picture.hotspotX = 1;
  picture.hotspotY = 2;
  picture.bitCount = bitCount;
  picture.pixels = std::move(pixels);
  return picture;
}

// A named depth case: the picture to write and the pixels the reader must return, row by row from
// the top.
struct DepthCase {
  std::string name;
  CursorPicture picture;
  std::vector<uint32_t> expected;
};

class IconReaderDepths : public ::testing::TestWithParam<DepthCase> {};

// One picture is written and read back; size and hotspot must pass through unchanged at every
// depth.
TEST_P(IconReaderDepths, DecodesColoursAndTransparency) {
  const DepthCase& test = GetParam();
  CursorImage image;
  ASSERT_TRUE(ReadIconCursor(WriteCursorFile({test.picture}), image));
  EXPECT_EQ(image.width, 5);
  EXPECT_EQ(image.height, 3);
  EXPECT_EQ(image.hotspotX, 1);
  EXPECT_EQ(image.hotspotY, 2);
  EXPECT_EQ(image.pixels, test.expected);
}

// Without alpha, an Invert pixel (mask set over a non-black colour) comes back Black, a mask set
// over black comes back Clear, and opaque pixels stay.
std::vector<DepthCase> DepthCases() {
  // The mask rule: opaque colours stay, a cleared pixel is transparent, an inverting one shows black.
  const std::vector<uint32_t> monochrome = {White, Black, Clear, Invert, White,  //
                                            Black, Black, White, Clear, Clear,   //
                                            Clear, White, Invert, Black, White};
  const std::vector<uint32_t> monochromeShown = {White, Black, Clear, Black, White,  //
                                                 Black, Black, White, Clear, Clear,  //
                                                 Clear, White, Black, Black, White};
  const std::vector<uint32_t> colours = {Red, Green, Clear, Invert, White,  //
                                         Black, 0xFF0000FF, Red, Clear, Green,  //
                                         Clear, White, Invert, Black, 0xFF123456};
  const std::vector<uint32_t> coloursShown = {Red, Green, Clear, Black, White,  //
                                              Black, 0xFF0000FF, Red, Clear, Green,  //
                                              Clear, White, Black, Black, 0xFF123456};
  // With an alpha channel the mask is not looked at: partial alpha stays, colour bits of clear pixels too.
  const std::vector<uint32_t> alpha = {0x80FF0000, Green, Clear, Invert, 0x01FFFFFF,  //
                                       Black, 0x40000000, Red, Clear, Green,          //
                                       Clear, White, Invert, Black, 0xFF123456};
  // A 32-bit picture stored without alpha falls back to the mask rule, so it must match the
  // paletted and 24-bit results.
  CursorPicture noAlpha = Picture(32, colours);
  noAlpha.storeAlpha = false;
  return {
      {"OneBit", Picture(1, monochrome), monochromeShown},
      {"FourBits", Picture(4, colours), coloursShown},
      {"EightBits", Picture(8, colours), coloursShown},
      {"TwentyFourBits", Picture(24, colours), coloursShown},
      {"ThirtyTwoBitsWithAlpha", Picture(32, alpha), alpha},
      {"ThirtyTwoBitsWithoutAlpha", noAlpha, coloursShown},
  };
}

// Each instance is named after its case, so a failure names the depth.
INSTANTIATE_TEST_SUITE_P(Depths, IconReaderDepths, ::testing::ValuesIn(DepthCases()),
                         [](const auto& info) { return info.param.name; });

// 16 and 48 are both 16 pixels from 32 and 40 is 8 away, so 40 wins. The 32 × 32 picture would be
// nearest but is skipped because it is PNG.
TEST(IconReader, TakesThePictureNearestToThirtyTwoPixelsAndPassesOverPng) {
  CursorPicture small = Picture(32, FilledPixels(16, 16, Red));
  small.width = small.height = 16;
  CursorPicture large = Picture(32, FilledPixels(48, 48, Green));
  large.width = large.height = 48;
  CursorPicture png = Picture(32, FilledPixels(32, 32, White));
  png.width = png.height = 32;
  png.png = true;
  CursorPicture near = Picture(32, FilledPixels(40, 40, Black));
  near.width = near.height = 40;
  CursorImage image;
  ASSERT_TRUE(ReadIconCursor(WriteCursorFile({small, large, png, near}), image));
  EXPECT_EQ(image.width, 40) << "16 and 48 are further from 32; the 32 × 32 one is a PNG";
  EXPECT_EQ(image.pixels.front(), Black);

  // With only a PNG picture nothing is readable, so the read fails.
  EXPECT_FALSE(ReadIconCursor(WriteCursorFile({png}), image)) << "a PNG picture alone is not read";
}

TEST(IconReader, AnIconClicksAtItsCentreAndAHotspotOutsideIsBroughtInside) {
  CursorPicture picture = Picture(24, FilledPixels(5, 3, Red));
  CursorImage image;
  // The second argument writes the file as an icon. Its hotspot becomes the centre by integer
  // halving: 5 / 2 = 2 and 3 / 2 = 1.
  ASSERT_TRUE(ReadIconCursor(WriteCursorFile({picture}, 1), image));
  EXPECT_EQ(image.hotspotX, 2);
  EXPECT_EQ(image.hotspotY, 1);

  // An out-of-range hotspot is clamped to the last column and row: (300, 7) becomes (4, 2) in a 5
  // × 3 picture.
  picture.hotspotX = 300;
  picture.hotspotY = 7;
  ASSERT_TRUE(ReadIconCursor(WriteCursorFile({picture}), image));
  EXPECT_EQ(image.hotspotX, 4);
  EXPECT_EQ(image.hotspotY, 2);
}

TEST(IconReader, APaletteIndexBeyondAShortPaletteIsBlack) {
  // Eight-bit picture of two colours: its palette has two entries; patch one pixel's index to 200.
  std::vector<uint8_t> file = WriteCursorFile({Picture(8, FilledPixels(5, 3, Red))});
  // The 6-byte file header plus one 16-byte directory entry puts the bitmap header at 22. Offset
  // 32 in it is the colours-used count.
  const size_t bitmap = 6 + 16;
  ASSERT_EQ(ReadU32(file.data() + bitmap + 32), 2u) << "colours used";
  // After the 40-byte header come two 4-byte palette entries, then the rows bottom-up. The first
  // pixel byte is the bottom-left pixel, which is index 2 × 5 = 10 in the top-down output.
  const size_t firstRow = bitmap + 40 + 2 * 4;  // the bottom row comes first
  file[firstRow] = 200;
  CursorImage image;
  ASSERT_TRUE(ReadIconCursor(file, image));
  // Index 200 is past the two-entry palette and reads as Black instead of failing the file; its
  // neighbour keeps Red.
  EXPECT_EQ(image.pixels[2 * 5], Black) << "bottom-left pixel";
  EXPECT_EQ(image.pixels[2 * 5 + 1], Red);
}

TEST(IconReader, EveryDamagedFieldMakesTheFileNoCursor) {
  // A 4-bit picture, so the palette-size damages have a palette to act on.
  const std::vector<uint8_t> good = WriteCursorFile({Picture(4, FilledPixels(5, 3, Red))});
  constexpr size_t Entry = 6;
  constexpr size_t Bitmap = 6 + 16;
  struct Damage {
    std::string what;
    std::function<void(std::vector<uint8_t>&)> apply;
  };
  // Directory fields: the entry's size is at +8 and its offset at +12. Bitmap fields: width +4,
  // height +8, bits +14, compression +16, colours used +32. The height counts colour and mask rows
  // together, so 600 means 300 rows, and -6 marks top-down rows. Width 257, 257 colours, 16 bits
  // and run-length compression are refused, as are sizes or offsets that pass the end or wrap
  // around.
  const Damage damages[] = {
      {"reserved word set", [](auto& f) { WriteU16(f.data(), 1); }},
      {"type 3", [](auto& f) { WriteU16(f.data() + 2, 3); }},
      {"no pictures", [](auto& f) { WriteU16(f.data() + 4, 0); }},
      {"more entries than the file holds", [](auto& f) { WriteU16(f.data() + 4, 200); }},
      {"picture offset past the end", [](auto& f) { WriteU32(f.data() + Entry + 12, static_cast<uint32_t>(f.size())); }},
      {"picture size past the end", [](auto& f) { WriteU32(f.data() + Entry + 8, static_cast<uint32_t>(f.size())); }},
      {"offset and size wrapping around", [](auto& f) {
         WriteU32(f.data() + Entry + 12, 0xFFFFFFF0u);
         WriteU32(f.data() + Entry + 8, 0x20);
       }},
      {"header size below 40", [](auto& f) { WriteU32(f.data() + Bitmap, 12); }},
      {"header size past the picture", [](auto& f) { WriteU32(f.data() + Bitmap, 4000); }},
      {"width 0", [](auto& f) { WriteU32(f.data() + Bitmap + 4, 0); }},
      {"width 257", [](auto& f) { WriteU32(f.data() + Bitmap + 4, 257); }},
      {"negative width", [](auto& f) { WriteU32(f.data() + Bitmap + 4, 0xFFFFFFFBu); }},
      {"height 0", [](auto& f) { WriteU32(f.data() + Bitmap + 8, 0); }},
      {"top-down rows", [](auto& f) { WriteU32(f.data() + Bitmap + 8, 0xFFFFFFFAu); }},
      {"height of 300 rows", [](auto& f) { WriteU32(f.data() + Bitmap + 8, 600); }},
      {"16 bits per pixel", [](auto& f) { WriteU16(f.data() + Bitmap + 14, 16); }},
      {"run-length compressed", [](auto& f) { WriteU32(f.data() + Bitmap + 16, 2); }},
      {"257 palette colours", [](auto& f) { WriteU32(f.data() + Bitmap + 32, 257); }},
      {"palette larger than the picture", [](auto& f) { WriteU32(f.data() + Bitmap + 32, 200); }},
      {"mask cut short", [](auto& f) { WriteU32(f.data() + Entry + 8, ReadU32(f.data() + Entry + 8) - 1); }},
  };
  CursorImage image;
  ASSERT_TRUE(ReadIconCursor(good, image));
  for (const Damage& damage : damages) {
    std::vector<uint8_t> file = good;
    damage.apply(file);
    // The output starts with width 99, so a refused file must leave it unwritten rather than
    // partly filled.
    CursorImage untouched;
    untouched.width = 99;
    EXPECT_FALSE(ReadIconCursor(file, untouched)) << damage.what;
    EXPECT_EQ(untouched.width, 99) << damage.what;
  }
  // As with the animated reader, every prefix of the good file must be refused.
  for (size_t length = 0; length < good.size(); ++length)
    EXPECT_FALSE(ReadIconCursor(std::span(good).first(length), image)) << "cut to " << length << " bytes";
}

}  // namespace
}  // namespace platform
