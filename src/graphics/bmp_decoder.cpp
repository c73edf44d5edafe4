#include "graphics/bmp_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "graphics/pixel_rows.h"
#include "graphics/surface.h"
#include "platform/byte_fields.h"

namespace graphics {
namespace {

constexpr uint32_t CompressionRgb = 0;
constexpr uint32_t CompressionRle8 = 1;
constexpr uint32_t CompressionRle4 = 2;
constexpr uint32_t CompressionBitFields = 3;

constexpr size_t FileHeaderSize = 14;
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;

struct BmpLayout {
  int64_t width = 0;
  int64_t height = 0;  // positive
  bool topDown = false;
  uint32_t bitCount = 0;
  uint32_t compression = CompressionRgb;
  uint64_t pixelOffset = 0;
  std::array<uint32_t, 256> palette{};
  uint32_t paletteCount = 0;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha (bit fields)
};

// One colour channel of a bit-field mask: its lowest bit and its width.
struct Channel {
  int shift = 0;
  int bits = 0;
};

bool MaskChannel(uint32_t mask, Channel& channel) {
  channel = {};
  if (mask == 0) return true;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  int bits = 0;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1) != 0) ++bits;
  // Only one run of set bits makes a channel.
  if (shift + bits < 32 && (mask >> (shift + bits)) != 0) return false;
  channel = {shift, bits};
  return true;
}

// A channel value of the given width spread to 0..255 by repeating its bits (so the largest value is 255).
uint32_t Expand(uint32_t value, int bits) {
  if (bits == 0) return 0;
  if (bits >= 8) return (value >> (bits - 8)) & 0xFF;
  uint32_t out = 0;
  for (int shift = 8 - bits; shift > -bits; shift -= bits)
    out |= shift >= 0 ? value << shift : value >> -shift;
  return out & 0xFF;
}

// Bytes per stored row: the bits of one row rounded up to whole 32-bit words.
uint64_t RowStride(const BmpLayout& layout) {
  return ((static_cast<uint64_t>(layout.width) * layout.bitCount + 31) / 32) * 4;
}

bool ReadHeaders(std::span<const uint8_t> data, BmpLayout& layout) {
  const uint8_t* p = data.data();
  uint64_t size = data.size();
  if (size < FileHeaderSize + 4 || p[0] != 'B' || p[1] != 'M') return false;
  layout.pixelOffset = platform::ReadU32(p + 10);
  uint32_t headerSize = platform::ReadU32(p + 14);
  // The core header, or an info header of 40 bytes or more (52, 56, 108 and 124 add fields at its end).
  bool core = headerSize == CoreHeaderSize;
  if (!core && headerSize < InfoHeaderSize) return false;
  if (!platform::RangeInside(FileHeaderSize, headerSize, size)) return false;
  const uint8_t* h = p + FileHeaderSize;
  int64_t height = 0;
  uint32_t colourUsed = 0;
  if (core) {
    layout.width = platform::ReadU16(h + 4);
    height = platform::ReadU16(h + 6);
    layout.bitCount = platform::ReadU16(h + 10);
  } else {
    layout.width = platform::ReadI32(h + 4);
    height = platform::ReadI32(h + 8);
    layout.bitCount = platform::ReadU16(h + 14);
    layout.compression = platform::ReadU32(h + 16);
    colourUsed = platform::ReadU32(h + 32);
  }
  layout.topDown = height < 0;
  layout.height = height < 0 ? -height : height;
  if (!SurfaceSizeAllowed(layout.width, layout.height)) return false;

  uint32_t bits = layout.bitCount;
  switch (layout.compression) {
    case CompressionRgb:
      if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
      if (core && (bits == 16 || bits == 32)) return false;
      break;
    case CompressionRle8:
      if (bits != 8 || layout.topDown) return false;
      break;
    case CompressionRle4:
      if (bits != 4 || layout.topDown) return false;
      break;
    case CompressionBitFields: {
      if (bits != 16 && bits != 32) return false;
      // The masks follow a 40-byte header, or are part of the longer headers at the same place.
      uint64_t maskOffset = FileHeaderSize + InfoHeaderSize;
      if (!platform::RangeInside(maskOffset, 12, size)) return false;
      for (int i = 0; i < 3; ++i) layout.masks[i] = platform::ReadU32(p + maskOffset + 4 * i);
      if (headerSize >= 56) layout.masks[3] = platform::ReadU32(p + maskOffset + 12);
      break;
    }
    default:
      return false;
  }
  if (bits == 16 && layout.compression == CompressionRgb) layout.masks = {0x7C00, 0x03E0, 0x001F, 0};

  if (bits <= 8) {
    uint32_t most = 1u << bits;
    layout.paletteCount = colourUsed == 0 || colourUsed > most ? most : colourUsed;
    uint64_t entrySize = core ? 3 : 4;
    uint64_t paletteOffset = FileHeaderSize + uint64_t{headerSize};
    if (!platform::RangeInside(paletteOffset, entrySize * layout.paletteCount, size)) return false;
    for (uint32_t i = 0; i < layout.paletteCount; ++i) {
      const uint8_t* e = p + paletteOffset + entrySize * i;
      layout.palette[i] = (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
    }
  }
  if (layout.pixelOffset > size) return false;
  // Uncompressed rows must all be there before anything is allocated for them.
  if (layout.compression == CompressionRle8 || layout.compression == CompressionRle4) return true;
  return platform::RangeInside(layout.pixelOffset, RowStride(layout) * static_cast<uint64_t>(layout.height), size);
}

uint32_t PaletteColour(const BmpLayout& layout, uint32_t index) {
  return index < layout.paletteCount ? layout.palette[index] : 0;
}

bool DecodeUncompressed(std::span<const uint8_t> data, const BmpLayout& layout, ImageTarget& target) {
  uint64_t stride = RowStride(layout);
  std::array<Channel, 4> channels;
  if (layout.bitCount == 16 || layout.compression == CompressionBitFields)
    for (int i = 0; i < 4; ++i)
      if (!MaskChannel(layout.masks[i], channels[i])) return false;

  const uint8_t* pixels = data.data() + layout.pixelOffset;
  int64_t width = layout.width;
  auto count = static_cast<size_t>(width);
  pixel_rows::Stores stores = pixel_rows::StoresFor(layout.width, layout.height);
  for (int64_t row = 0; row < layout.height; ++row) {
    const uint8_t* in = pixels + stride * static_cast<uint64_t>(row);
    int64_t y = layout.topDown ? row : layout.height - 1 - row;
    uint32_t* out = target.PixelRow(static_cast<int32_t>(y));
    // The common depths a row at a time; the others pixel by pixel below.
    if (layout.bitCount == 24) {
      pixel_rows::FromBgr(in, out, count, stores);
      continue;
    }
    if (layout.bitCount == 8) {
      // The palette is 0 beyond its last entry.
      pixel_rows::FromIndices(in, out, count, layout.palette.data(), stores);
      continue;
    }
    if (layout.bitCount == 32 && layout.compression == CompressionRgb && std::endian::native == std::endian::little) {
      std::memcpy(out, in, count * 4);  // the fourth byte is handed over as stored
      continue;
    }
    for (int64_t x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      switch (layout.bitCount) {
        case 1:
          pixel = PaletteColour(layout, (in[x >> 3] >> (7 - (x & 7))) & 1);
          break;
        case 4:
          pixel = PaletteColour(layout, (in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
          break;
        default: {
          uint32_t word = layout.bitCount == 16 ? platform::ReadU16(in + x * 2) : platform::ReadU32(in + x * 4);
          if (layout.bitCount == 32 && layout.compression == CompressionRgb) {
            pixel = word;  // the fourth byte is handed over as stored
            break;
          }
          for (int c = 0; c < 4; ++c) {
            uint32_t value = channels[c].bits == 0 ? 0 : (word >> channels[c].shift) & ((1ull << channels[c].bits) - 1);
            pixel |= Expand(value, channels[c].bits) << (c == 3 ? 24 : 16 - 8 * c);
          }
          break;
        }
      }
      out[x] = pixel;
    }
  }
  return true;
}

// RLE8 and RLE4: runs of one index (two alternating indices for RLE4), absolute runs padded to 16 bits,
// end-of-line, end-of-bitmap and delta codes. Rows run from the bottom of the picture. The stream may end
// without an end-of-bitmap code between two codes; a code cut short by the end of the data fails.
bool DecodeRle(std::span<const uint8_t> data, const BmpLayout& layout, ImageTarget& target) {
  const uint8_t* p = data.data();
  uint64_t pos = layout.pixelOffset, end = data.size();
  bool four = layout.compression == CompressionRle4;
  int64_t x = 0, y = 0, width = layout.width, height = layout.height;
  for (int64_t row = 0; row < height; ++row) {
    uint32_t* line = target.PixelRow(static_cast<int32_t>(row));
    std::fill(line, line + width, 0u);
  }
  auto put = [&](uint32_t index) {
    if (x < width && y < height)
      target.PixelRow(static_cast<int32_t>(height - 1 - y))[x] = PaletteColour(layout, index);
    ++x;
  };
  while (pos < end && y < height) {
    if (end - pos < 2) return false;
    uint32_t count = p[pos], value = p[pos + 1];
    pos += 2;
    if (count > 0) {
      for (uint32_t i = 0; i < count; ++i) put(four ? ((i & 1) ? value & 0xF : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta
      if (end - pos < 2) return false;
      x += p[pos];
      y += p[pos + 1];
      pos += 2;
    } else {  // absolute run of `value` indices
      uint64_t bytes = four ? (value + 1) / 2 : value;
      uint64_t padded = (bytes + 1) & ~uint64_t{1};
      if (end - pos < bytes) return false;
      for (uint32_t i = 0; i < value; ++i) {
        uint8_t b = p[pos + (four ? i / 2 : i)];
        put(four ? ((i & 1) ? b & 0xF : b >> 4) : b);
      }
      pos += end - pos < padded ? end - pos : padded;
    }
  }
  return true;
}

}  // namespace

bool DecodeBmp(std::span<const uint8_t> data, ImageTarget& target) {
  BmpLayout layout;
  if (!ReadHeaders(data, layout)) return false;
  if (!target.Allocate(static_cast<int32_t>(layout.width), static_cast<int32_t>(layout.height), false)) return false;
  if (layout.compression == CompressionRle8 || layout.compression == CompressionRle4)
    return DecodeRle(data, layout, target);
  bool ok = DecodeUncompressed(data, layout, target);
  pixel_rows::FinishStores(pixel_rows::StoresFor(layout.width, layout.height));
  return ok;
}

bool DecodeBmp(std::span<const uint8_t> data, DecodedImage& image) {
  image = {};
  DecodedImageTarget target(image);
  if (DecodeBmp(data, static_cast<ImageTarget&>(target))) return true;
  image = {};
  return false;
}

}  // namespace graphics
