// Feeds arbitrary bytes to the BMP decoder, directly and as a surface's colour and alpha image.
#include <cstdint>
#include <span>

#include "graphics/bmp_decoder.h"
#include "graphics/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  graphics::DecodedImage image;
  (void)graphics::DecodeBmp(bytes, image);
  graphics::Surface surface;
  if (surface.LoadBmp(bytes)) (void)surface.LoadAlphaBmp(bytes);
  return 0;
}
