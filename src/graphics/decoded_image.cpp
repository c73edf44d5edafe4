/*
 * Makes a DecodedImage's pixel and optional alpha planes, zero-filled, and leaves the image empty
 * when memory runs short.
 */
#include "graphics/decoded_image.h"

#include <new>

namespace graphics {

bool DecodedImageTarget::Allocate(int32_t width, int32_t height, bool withAlpha) {
  // Any earlier planes and size are dropped first.
  image = {};
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  try {
    image.pixels.resize(count);
    if (withAlpha) image.alpha.resize(count);
  } catch (const std::bad_alloc&) {
    image = {};
    return false;
  }
  image.width = width;
  image.height = height;
  return true;
}

}  // namespace graphics
