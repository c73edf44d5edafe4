#include "graphics/tile_texels.h"

#include <algorithm>

#include "graphics/surface.h"

namespace graphics {

bool MakeSurfaceTexels(const Surface& surface, std::vector<uint32_t>& texels) {
  const SurfaceKind kind = surface.Kind();
  const bool shown = kind == SurfaceKind::Opaque || kind == SurfaceKind::Alpha || kind == SurfaceKind::ColourKey;
  if (!shown || !surface.HasColourPlane()) {
    texels.clear();
    return false;
  }
  const int width = surface.Width(), height = surface.Height();
  const size_t tiledWidth = static_cast<size_t>(TiledSize(width));
  texels.assign(tiledWidth * static_cast<size_t>(TiledSize(height)), 0);
  const uint32_t key = surface.Row(height - 1)[0] & 0x00FFFFFFu;
  const bool withAlpha = kind == SurfaceKind::Alpha && surface.HasAlphaPlane();
  for (int y = 0; y < height; ++y) {
    const uint32_t* colour = surface.Row(y);
    const uint32_t* alpha = withAlpha ? surface.AlphaRow(y) : nullptr;
    uint32_t* out = texels.data() + static_cast<size_t>(y) * tiledWidth;
    if (kind == SurfaceKind::Opaque || (kind == SurfaceKind::Alpha && alpha == nullptr))
      std::transform(colour, colour + width, out, OpaqueTexel);
    else if (kind == SurfaceKind::Alpha)
      for (int x = 0; x < width; ++x) out[x] = AlphaTexel(colour[x], alpha[x]);
    else
      for (int x = 0; x < width; ++x) out[x] = ColourKeyTexel(colour[x], key);
  }
  return true;
}

}  // namespace graphics
