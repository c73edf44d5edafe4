// Feeds arbitrary bytes to the surface loader as a whole file (".mvg", BMP or PNG by the first bytes),
// then draws the result once, so that a loaded surface's planes are checked against its size.
#include <cstdint>
#include <span>

#include "graphics/blit.h"
#include "graphics/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  graphics::Surface surface;
  if (!surface.LoadFromMemory(bytes)) return 0;
  graphics::Surface target;
  if (target.Create(64, 64)) graphics::BlitSurfaceEx(&target, 0, 0, &surface, 0, 0, surface.Width(), surface.Height(), 100);
  const graphics::CharacterFrameTable& table = surface.FrameTable();
  for (int32_t k = 0; k < table.CharacterCount(); ++k) {
    int32_t first = table.FirstRecord(k), count = table.FrameCount(k);
    if (count > 0) (void)table.Records().at(static_cast<size_t>(first + count - 1));
  }
  return 0;
}
