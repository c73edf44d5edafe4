// Surface::EncodeBmp24: the colour plane as a 24-bit bottom-up BMP file image (save-slot thumbnails).

#include "graphics/surface.h"

#include "platform/byte_fields.h"

namespace graphics {
namespace {

using platform::WriteU16;
using platform::WriteU32;

}  // namespace

bool Surface::EncodeBmp24(std::vector<uint8_t>& bytes) const {
  if (!HasColourPlane()) return false;
  size_t rowSize = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  size_t fileSize = static_cast<size_t>(height) * rowSize + 54;
  bytes.assign(fileSize, 0);
  uint8_t* p = bytes.data();
  p[0] = 'B';
  p[1] = 'M';
  WriteU32(p + 2, static_cast<uint32_t>(fileSize));
  WriteU32(p + 10, 54);
  WriteU32(p + 14, 40);
  WriteU32(p + 18, static_cast<uint32_t>(width));
  WriteU32(p + 22, static_cast<uint32_t>(height));
  WriteU16(p + 26, 1);
  WriteU16(p + 28, 24);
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
