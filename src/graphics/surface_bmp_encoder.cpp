// Surface::EncodeBmp24: the colour plane as a 24-bit bottom-up BMP file image (save-slot thumbnails).

#include "graphics/surface.h"

namespace graphics {
namespace {

void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
  PutU16(p, v);
  PutU16(p + 2, v >> 16);
}

}  // namespace

bool Surface::EncodeBmp24(std::vector<uint8_t>& bytes) const {
  if (!HasColourPlane()) return false;
  size_t rowSize = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  size_t fileSize = static_cast<size_t>(height) * rowSize + 54;
  bytes.assign(fileSize, 0);
  uint8_t* p = bytes.data();
  p[0] = 'B';
  p[1] = 'M';
  PutU32(p + 2, static_cast<uint32_t>(fileSize));
  PutU32(p + 10, 54);
  PutU32(p + 14, 40);
  PutU32(p + 18, static_cast<uint32_t>(width));
  PutU32(p + 22, static_cast<uint32_t>(height));
  PutU16(p + 26, 1);
  PutU16(p + 28, 24);
  // The first stored row is the bottom row of the picture.
  for (int y = 0; y < height; ++y) {
    const uint32_t* source = Row(height - 1 - y);
    uint8_t* out = p + 54 + static_cast<size_t>(y) * rowSize;
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = source[x];
      out[x * 3] = static_cast<uint8_t>(pixel);
      out[x * 3 + 1] = static_cast<uint8_t>(pixel >> 8);
      out[x * 3 + 2] = static_cast<uint8_t>(pixel >> 16);
    }
  }
  return true;
}

}  // namespace graphics
