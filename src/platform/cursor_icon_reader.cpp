/*
 * Turns a .cur or .ico file image into one CursorImage. ReadIconCursor checks the six-byte
 * directory header and that every entry lies in the data. ChooseEntry then picks the bitmap entry
 * closest to 32 × 32, and ReadBitmap decodes that picture, with RowColour fetching each pixel's
 * colour from one file row. The directory's hotspot travels into ReadBitmap inside the image and
 * is copied over. It is then replaced by the centre for icons and clamped into the picture. Each
 * step builds a local image and moves it out only on success, so the caller's image keeps its old
 * contents on failure.
 */
#include "platform/cursor_icon_reader.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/byte_fields.h"

namespace platform {
namespace {

constexpr size_t DirectoryHeaderSize = 6;
constexpr size_t DirectoryEntrySize = 16;
constexpr size_t MinBitmapHeaderSize = 40;
constexpr uint16_t IconType = 1;
constexpr uint16_t CursorType = 2;
constexpr uint32_t UncompressedRgb = 0;
constexpr int PreferredSide = 32;
constexpr std::array<uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct DirectoryEntry {
  int width = 0;   // as the directory gives it (0 there means 256)
  int height = 0;
  int hotspotX = 0;
  int hotspotY = 0;
  uint32_t size = 0;
  uint32_t offset = 0;
};

bool IsPng(std::span<const uint8_t> picture) {
  return picture.size() >= PngSignature.size() && std::equal(PngSignature.begin(), PngSignature.end(), picture.begin());
}

// The entry whose picture is nearest to the preferred size (the first of equals); false when none is a
// bitmap inside the data.
bool ChooseEntry(std::span<const uint8_t> data, uint16_t count, DirectoryEntry& chosen) {
  bool found = false;
  int bestDistance = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* field = data.data() + DirectoryHeaderSize + i * DirectoryEntrySize;
    DirectoryEntry entry;
    // A zero byte stands for 256, the one side a byte cannot hold, so a 0 × 0 entry scores a
    // distance of 224 + 224 = 448.
    entry.width = field[0] == 0 ? 256 : field[0];
    entry.height = field[1] == 0 ? 256 : field[1];
    entry.hotspotX = ReadU16(field + 4);
    entry.hotspotY = ReadU16(field + 6);
    entry.size = ReadU32(field + 8);
    entry.offset = ReadU32(field + 12);
    // An entry pointing outside the data is skipped rather than failing the file, so one bad entry
    // does not hide a good one.
    if (!RangeInside(entry.offset, entry.size, data.size())) continue;
    if (IsPng(data.subspan(entry.offset, entry.size))) continue;
    // Distance to 32 × 32 summed over both sides: 48 × 48 and 16 × 16 both score 32, and the later
    // one loses the tie, since only a strictly smaller distance replaces the choice.
    const int distance = std::abs(entry.width - PreferredSide) + std::abs(entry.height - PreferredSide);
    if (found && distance >= bestDistance) continue;
    chosen = entry;
    bestDistance = distance;
    found = true;
  }
  return found;
}

// The colour (0x00RRGGBB) of pixel x of a row of the colour bitmap.
uint32_t RowColour(const uint8_t* row, int x, int bitCount, std::span<const uint8_t> palette) {
  uint32_t index = 0;
  switch (bitCount) {
    // In 1-bit rows the leftmost pixel is the top bit of its byte, and in 4-bit rows it is the
    // high nibble, so pixel 5 of a 4-bit row is the low nibble of byte 2.
    case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
    case 4: index = (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF; break;
    case 8: index = row[x]; break;
    case 24: {
      const uint8_t* pixel = row + x * 3;
      // 24-bit pixels are stored blue, green, red and carry no alpha, so the top byte stays 0 and
      // the mask decides transparency.
      return (uint32_t{pixel[2]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[0];
    }
    default: return ReadU32(row + x * 4);             // 32 bits: alpha in the top byte
  }
  // An index past the palette the file gives reads as black instead of reading outside the data.
  if (size_t{index} * 4 + 4 > palette.size()) return 0;  // beyond the palette: black
  return ReadU32(palette.data() + size_t{index} * 4) & 0xFFFFFF;
}

// Decodes a device-independent bitmap with its AND mask; hotspot taken as given, clamped afterwards.
bool ReadBitmap(std::span<const uint8_t> picture, CursorImage& image) {
  if (picture.size() < MinBitmapHeaderSize) return false;
  const uint32_t headerSize = ReadU32(picture.data());
  const int32_t width = ReadI32(picture.data() + 4);
  // A 32 × 32 cursor says 64 here; an odd value drops the last row when halved.
  const int32_t doubleHeight = ReadI32(picture.data() + 8);  // the colour rows and the mask rows together
  const uint16_t bitCount = ReadU16(picture.data() + 14);
  const uint32_t compression = ReadU32(picture.data() + 16);
  const uint32_t coloursUsed = ReadU32(picture.data() + 32);
  if (headerSize < MinBitmapHeaderSize || headerSize > picture.size()) return false;
  if (width < 1 || width > MaxCursorSide || doubleHeight < 2 || doubleHeight / 2 > MaxCursorSide) return false;
  if (compression != UncompressedRgb) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return false;
  const int height = doubleHeight / 2;
  uint64_t paletteEntries = coloursUsed;
  // A colours-used count of 0 means the full palette for the depth (256 entries at 8 bits); 24-
  // and 32-bit pictures with 0 have no palette.
  if (bitCount <= 8 && paletteEntries == 0) paletteEntries = uint64_t{1} << bitCount;
  if (paletteEntries > 256) return false;

  // Rows are padded to whole 32-bit words: 20 pixels at 4 bits take 80 bits, rounded up to 96,
  // giving 12 bytes; the same picture's mask row takes 4 bytes.
  const uint64_t colourStride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
  const uint64_t maskStride = (static_cast<uint64_t>(width) + 31) / 32 * 4;
  const uint64_t paletteOffset = headerSize;
  const uint64_t colourOffset = paletteOffset + paletteEntries * 4;
  const uint64_t maskOffset = colourOffset + colourStride * height;
  // The mask ends the picture, so checking it against the size also covers the palette and colour
  // rows before it; the 64-bit sums cannot wrap within the side limits.
  if (!RangeInside(maskOffset, maskStride * height, picture.size())) return false;
  const std::span<const uint8_t> palette = picture.subspan(paletteOffset, paletteEntries * 4);

  CursorImage decoded;
  decoded.width = width;
  decoded.height = height;
  decoded.hotspotX = image.hotspotX;
  decoded.hotspotY = image.hotspotY;
  decoded.pixels.resize(static_cast<size_t>(width) * height);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up, so image row 0 comes from the last file row.
    const size_t fileRow = static_cast<size_t>(height - 1 - y);
    const uint8_t* colourRow = picture.data() + colourOffset + fileRow * colourStride;
    for (int x = 0; x < width; ++x) {
      const uint32_t colour = RowColour(colourRow, x, bitCount, palette);
      decoded.pixels[static_cast<size_t>(y) * width + x] = colour;
      anyAlpha |= bitCount == 32 && (colour >> 24) != 0;
    }
  }
  // Without any alpha, the AND mask decides transparency and overwrites whatever top byte the
  // colour had.
  if (!anyAlpha) {
    for (int y = 0; y < height; ++y) {
      const size_t fileRow = static_cast<size_t>(height - 1 - y);
      const uint8_t* maskRow = picture.data() + maskOffset + fileRow * maskStride;
      for (int x = 0; x < width; ++x) {
        uint32_t& pixel = decoded.pixels[static_cast<size_t>(y) * width + x];
        const uint32_t colour = pixel & 0xFFFFFF;
        // The mask uses the same bit order as 1-bit colour rows: pixel 0 is the top bit of byte 0.
        const bool masked = ((maskRow[x / 8] >> (7 - x % 8)) & 1) != 0;
        if (!masked) {
          pixel = 0xFF000000 | colour;
        } else {
          pixel = colour == 0 ? 0 : 0xFF000000;
        }
      }
    }
  }
  image = std::move(decoded);
  return true;
}

}  // namespace

bool ReadIconCursor(std::span<const uint8_t> data, CursorImage& image) {
  if (data.size() < DirectoryHeaderSize) return false;
  const uint16_t reserved = ReadU16(data.data());
  const uint16_t type = ReadU16(data.data() + 2);
  const uint16_t count = ReadU16(data.data() + 4);
  // A directory that is neither icon nor cursor type, or that lists no pictures, is rejected
  // before any entry is read.
  if (reserved != 0 || (type != IconType && type != CursorType) || count == 0) return false;
  // All entries must lie in the data, because ChooseEntry reads them without further bounds
  // checks.
  if (!RangeInside(DirectoryHeaderSize, uint64_t{count} * DirectoryEntrySize, data.size())) return false;
  DirectoryEntry entry;
  if (!ChooseEntry(data, count, entry)) return false;
  CursorImage decoded;
  // The hotspot enters through the image because ReadBitmap copies it into the picture it decodes.
  decoded.hotspotX = entry.hotspotX;
  decoded.hotspotY = entry.hotspotY;
  if (!ReadBitmap(data.subspan(entry.offset, entry.size), decoded)) return false;
  // In an icon directory the fields read as the hotspot hold other data, so the click point
  // becomes the centre, for example (16, 16) for 32 × 32.
  if (type == IconType) {
    decoded.hotspotX = decoded.width / 2;
    decoded.hotspotY = decoded.height / 2;
  }
  // A hotspot outside the picture is brought to its nearest edge.
  decoded.hotspotX = std::clamp(decoded.hotspotX, 0, decoded.width - 1);
  decoded.hotspotY = std::clamp(decoded.hotspotY, 0, decoded.height - 1);
  image = std::move(decoded);
  return true;
}

}  // namespace platform
