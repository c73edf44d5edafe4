// Feeds arbitrary bytes to the PNG decoder, with either signature, and as a surface's colour and alpha
// image.
#include <cstdint>
#include <span>

#include "graphics/png_decoder.h"
#include "graphics/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  graphics::DecodedImage image;
  (void)graphics::DecodePng(bytes, image, graphics::PngSignature::AnyOrder);
  graphics::Surface surface;
  if (surface.LoadPng(bytes)) (void)surface.LoadAlphaPng(bytes);
  return 0;
}
