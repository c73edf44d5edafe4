/*
 * Builds cursor, icon and animated cursor file images as little-endian bytes. Bitmap turns one
 * picture into a 40-byte bitmap header, an optional palette, bottom-up colour rows and a 1-bit
 * mask, or into a short PNG stub. WriteCursorFile builds every bitmap first, so their sizes can
 * give the offsets in the directory entries, and then appends the bitmaps in the same order.
 * WriteAnimatedCursorFile nests PutChunk calls into a RIFF "ACON" form, and each chunk is padded
 * to an even length.
 */
#include "support/cursor_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_fields.h"

namespace testsupport {
namespace {

// Little-endian fields, as the file formats store them.
void Put16(std::vector<uint8_t>& out, uint32_t value) { platform::AppendBytes(out, static_cast<uint16_t>(value)); }
void Put32(std::vector<uint8_t>& out, uint32_t value) { platform::AppendBytes(out, value); }

// Copies exactly four characters with no terminator, so ids shorter than four are written with a
// trailing space, as in "seq ".
void PutId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// Appends zero bytes until the size is a multiple of alignment; PutChunk calls it with 2.
void Pad(std::vector<uint8_t>& out, size_t alignment) {
  while (out.size() % alignment != 0) out.push_back(0);
}

std::vector<uint8_t> Bitmap(const CursorPicture& picture) {
  // The PNG stub is the eight-byte signature plus four zero bytes, with no mask or pixel data
  // after it.
  if (picture.png) return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
  std::vector<uint32_t> palette;
  // For palette depths, black goes in first, then each new RGB value (alpha dropped) in order of
  // first appearance, cut to 2^bitCount entries. For example, bitCount 1 with red then green
  // pixels gives {black, red}, so the green pixels are later written as index 0.
  if (picture.bitCount <= 8) {
    palette.push_back(0);
    for (uint32_t pixel : picture.pixels)
      if (std::find(palette.begin(), palette.end(), pixel & 0xFFFFFF) == palette.end()) palette.push_back(pixel & 0xFFFFFF);
    palette.resize(std::min<size_t>(palette.size(), size_t{1} << picture.bitCount));
  }
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(picture.width));
  // The height field counts the colour rows and the mask rows together, so it is twice the picture
  // height.
  Put32(out, static_cast<uint32_t>(picture.height * 2));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(picture.bitCount));
  Put32(out, 0);  // uncompressed
  // The image size and both resolution fields are left zero.
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  // The colours-used count is 0 at 24 and 32 bits, because the palette stays empty there.
  Put32(out, static_cast<uint32_t>(palette.size()));
  Put32(out, 0);
  for (uint32_t colour : palette) Put32(out, colour);
  // Pixels are stored top-down, so rows are written from the last one up; each row is zero-padded
  // to a multiple of 4 bytes.
  for (int y = picture.height - 1; y >= 0; --y) {
    uint32_t bits = 0;
    int bitsUsed = 0;
    const size_t rowStart = out.size();
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t pixel = picture.pixels[static_cast<size_t>(y) * picture.width + x];
      if (picture.bitCount == 24) {
        // Writes blue, green, red: the low three bytes of 0xAARRGGBB, lowest first.
        out.push_back(static_cast<uint8_t>(pixel));
        out.push_back(static_cast<uint8_t>(pixel >> 8));
        out.push_back(static_cast<uint8_t>(pixel >> 16));
      } else if (picture.bitCount == 32) {
        Put32(out, picture.storeAlpha ? pixel : pixel & 0xFFFFFF);
      } else {
        const auto found = std::find(palette.begin(), palette.end(), pixel & 0xFFFFFF);
        // A colour cut from the palette falls back to index 0, black.
        const uint32_t index = found == palette.end() ? 0 : static_cast<uint32_t>(found - palette.begin());
        // Packs indices with the first pixel in the high bits. At 4 bits, pixels 2 and 7 make the
        // byte 0x27. Depths 1, 4 and 8 divide 8, so bitsUsed reaches exactly 8.
        bits = (bits << picture.bitCount) | index;
        bitsUsed += picture.bitCount;
        if (bitsUsed == 8) {
          out.push_back(static_cast<uint8_t>(bits));
          bits = 0;
          bitsUsed = 0;
        }
      }
    }
    // A partial last byte is shifted up to its high bits. At 4 bits with width 3, the third pixel
    // lands in the high nibble.
    if (bitsUsed > 0) out.push_back(static_cast<uint8_t>(bits << (8 - bitsUsed)));
    while ((out.size() - rowStart) % 4 != 0) out.push_back(0);
  }
  // The mask has one bit per pixel, first pixel in the top bit, set where alpha is 0. A 16-wide
  // row takes 2 bytes plus 2 bytes of padding.
  for (int y = picture.height - 1; y >= 0; --y) {
    const size_t rowStart = out.size();
    for (int x = 0; x < picture.width; x += 8) {
      uint8_t byte = 0;
      for (int k = 0; k < 8 && x + k < picture.width; ++k)
        if ((picture.pixels[static_cast<size_t>(y) * picture.width + x + k] >> 24) == 0) byte |= 0x80 >> k;
      out.push_back(byte);
    }
    while ((out.size() - rowStart) % 4 != 0) out.push_back(0);
  }
  return out;
}

// The size field holds the unpadded body length. The body {1,2,3} is written with size 3 and then
// one zero byte.
void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
  PutId(out, id);
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  Pad(out, 2);
}

}  // namespace

std::vector<uint8_t> WriteCursorFile(const std::vector<CursorPicture>& pictures, uint16_t type) {
  std::vector<std::vector<uint8_t>> bitmaps;
  for (const CursorPicture& picture : pictures) bitmaps.push_back(Bitmap(picture));
  std::vector<uint8_t> out;
  // Writes a reserved zero, the type, then the picture count.
  Put16(out, 0);
  Put16(out, type);
  Put16(out, static_cast<uint32_t>(pictures.size()));
  // The first bitmap starts after the 6-byte header and one 16-byte entry per picture; two
  // pictures give an offset of 38.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    const CursorPicture& picture = pictures[i];
    // The size fields are one byte each, so 256 or more is stored as 0.
    out.push_back(static_cast<uint8_t>(picture.width >= 256 ? 0 : picture.width));
    out.push_back(static_cast<uint8_t>(picture.height >= 256 ? 0 : picture.height));
    out.push_back(0);
    out.push_back(0);
    // For cursors, the entry's two 16-bit fields after the colour bytes hold the hotspot.
    Put16(out, static_cast<uint32_t>(picture.hotspotX));
    Put16(out, static_cast<uint32_t>(picture.hotspotY));
    Put32(out, static_cast<uint32_t>(bitmaps[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(bitmaps[i].size());
  }
  for (const std::vector<uint8_t>& bitmap : bitmaps) out.insert(out.end(), bitmap.begin(), bitmap.end());
  return out;
}

std::vector<uint8_t> WriteAnimatedCursorFile(const AnimatedCursorParts& parts) {
  const bool sequenced = !parts.sequence.empty();
  uint32_t steps = parts.stepCount;
  // When stepCount is 0, three sequence entries over two frames give 3 steps; with no sequence,
  // the frame count is used.
  if (steps == 0) steps = sequenced ? static_cast<uint32_t>(parts.sequence.size()) : static_cast<uint32_t>(parts.frames.size());
  std::vector<uint8_t> header;
  // 36 is the anih chunk length: nine 32-bit fields.
  Put32(header, 36);
  Put32(header, static_cast<uint32_t>(parts.frames.size()));
  Put32(header, steps);
  for (int i = 0; i < 4; ++i) Put32(header, 0);  // width, height, bit count, planes: unused with icon frames
  Put32(header, parts.defaultJiffies);
  // Bit 2 is ORed in whenever a sequence is written, whatever flags already holds.
  Put32(header, parts.flags | (sequenced ? 2u : 0u));

  std::vector<uint8_t> frameList;
  PutId(frameList, "fram");
  for (const std::vector<uint8_t>& frame : parts.frames) PutChunk(frameList, "icon", frame);

  std::vector<uint8_t> body;
  PutId(body, "ACON");
  if (parts.extraChunks) {
    std::vector<uint8_t> info;
    PutId(info, "INFO");
    PutChunk(info, "INAM", {'t', 'e', 's', 't', 0});
    PutChunk(body, "LIST", info);
    // Its three-byte body makes PutChunk's padding byte necessary.
    PutChunk(body, "junk", {1, 2, 3});
  }
  if (parts.framesFirst) PutChunk(body, "LIST", frameList);
  PutChunk(body, "anih", header);
  if (!parts.rates.empty()) {
    std::vector<uint8_t> rates;
    for (uint32_t rate : parts.rates) Put32(rates, rate);
    PutChunk(body, "rate", rates);
  }
  if (sequenced) {
    std::vector<uint8_t> sequence;
    for (uint32_t index : parts.sequence) Put32(sequence, index);
    PutChunk(body, "seq ", sequence);
  }
  if (!parts.framesFirst) PutChunk(body, "LIST", frameList);

  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  // The RIFF size counts "ACON" and every padded chunk, so it is always even.
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint32_t> FilledPixels(int width, int height, uint32_t pixel) {
  return std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), pixel);
}

}  // namespace testsupport
