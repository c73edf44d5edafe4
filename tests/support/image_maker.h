// Builds small picture files for tests: BMP of every header version, depth and compression, PNG through
// libpng's writer, and ".mvg" containers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// A BMP file to build.
struct BmpPicture {
  int32_t width = 1;
  int32_t height = 1;         // number of rows; stored negative when topDown
  bool topDown = false;
  uint16_t bitCount = 24;     // 1, 4, 8, 16, 24 or 32
  uint32_t compression = 0;   // 0 uncompressed, 1 RLE8, 2 RLE4, 3 bit fields
  uint32_t headerSize = 40;   // 12 (core), 40, 52, 56, 108 or 124
  // Colour table, 0x00RRGGBB; written for any depth when not empty and counted in the header's
  // colours-used field. After a core header the entries take 3 bytes and the table is padded with black
  // to 2^depth entries.
  std::vector<uint32_t> palette;
  // Bit-field masks red, green, blue, alpha: after a 40-byte header (three of them) or inside the longer
  // headers (alpha from 56 bytes on).
  std::array<uint32_t, 4> masks{};
  // Picture rows top-down: palette indices for depths up to 8, otherwise the stored 16-bit or 32-bit word,
  // or 0x00RRGGBB for 24 bits. RLE8 and RLE4 encode the indices with runs and absolute runs.
  std::vector<uint32_t> values;
  // When not empty, written as the pixel data instead of encoding values (for hand-made RLE streams).
  std::vector<uint8_t> pixelData;
};
std::vector<uint8_t> MakeBmp(const BmpPicture& picture);
// A 24-bit BMP of the size whose pixel (x, y) is pixel(x, y), 0x00RRGGBB.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, const std::function<uint32_t(int, int)>& pixel);

// A PNG file to build with libpng.
struct PngPicture {
  uint32_t width = 1;
  uint32_t height = 1;
  int colourType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGB with alpha
  int bitDepth = 8;    // 1, 2, 4, 8 or 16 as the colour type allows
  bool interlaced = false;
  std::vector<uint32_t> palette;  // 0x00RRGGBB, colour type 3
  // Samples top-down, each pixel's channels in PNG order (grey; grey, alpha; R, G, B; R, G, B, A; index).
  std::vector<uint16_t> samples;
};
std::vector<uint8_t> MakePng(const PngPicture& picture);

// One frame-table record: x, y, width, height, duration, animation mode, reserved, control.
using FrameRecord = std::array<int32_t, 8>;
std::vector<uint8_t> FrameTableBytes(const std::vector<FrameRecord>& records);

// An ".mvg" container: a 64-byte header field area, then the colour, alpha and frame-table blocks in that
// order. Empty blocks are absent (offset and size 0).
struct MvgPicture {
  uint16_t version = 1;
  uint32_t headerSize = 64;  // the stored header size field
  std::vector<uint8_t> colour;
  std::vector<uint8_t> alpha;
  std::vector<uint8_t> frameTable;
};
std::vector<uint8_t> MakeMvg(const MvgPicture& picture);

// Offsets of the block fields in an ".mvg" header, for tests that write bad values.
constexpr size_t MvgColourOffsetField = 0x28;
constexpr size_t MvgAlphaOffsetField = 0x30;
constexpr size_t MvgTableOffsetField = 0x38;

// Little-endian store into a byte buffer (which must be large enough).
void PutLe32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
