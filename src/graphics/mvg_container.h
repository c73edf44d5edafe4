// The ".mvg" graphic container: a colour image, an alpha image and a frame table in one file.
//
// Layout (little-endian): "MVG" at 0, a version at 6 (2 makes the picture colour-keyed), a header size at 8,
// and at 40 three blocks given as offset and size pairs: colour image, alpha image, frame table. Only the
// first min(header size, 64) bytes are the header; fields beyond them read as 0. A block of size 0 is
// absent. Each image block is a BMP or a PNG whose signature may read "GNP" instead of "PNG".
#pragma once

#include <cstdint>
#include <span>

namespace graphics {

struct MvgBlock {
  uint32_t offset = 0;
  uint32_t size = 0;  // 0: absent
};

struct MvgHeader {
  uint16_t version = 0;
  uint32_t headerSize = 0;
  MvgBlock colour;
  MvgBlock alpha;
  MvgBlock frameTable;
};

// Bytes of the stored header that are read; the rest of a longer header is skipped.
constexpr size_t MvgHeaderBytes = 64;

// Reads the header fields. False when the data does not start with "MVG" or a present block does not lie
// inside the data.
[[nodiscard]] bool ReadMvgHeader(std::span<const uint8_t> data, MvgHeader& header);

// The bytes of a present block (ReadMvgHeader has checked it lies inside the data).
inline std::span<const uint8_t> MvgBlockBytes(std::span<const uint8_t> data, const MvgBlock& block) {
  return data.subspan(block.offset, block.size);
}

}  // namespace graphics
