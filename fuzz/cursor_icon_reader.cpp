// Feeds arbitrary bytes to the ".cur" and ".ico" reader and checks what it accepts: a picture of its
// stated size within the limits, with the hotspot inside it.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/cursor_icon_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::CursorImage image;
  if (!platform::ReadIconCursor(std::span<const uint8_t>(data, size), image)) return 0;
  const bool sane = image.width >= 1 && image.width <= platform::MaxCursorSide && image.height >= 1 &&
                    image.height <= platform::MaxCursorSide &&
                    image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) &&
                    image.hotspotX >= 0 && image.hotspotX < image.width && image.hotspotY >= 0 &&
                    image.hotspotY < image.height;
  if (!sane) std::abort();
  return 0;
}
