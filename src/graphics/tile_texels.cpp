/*
 * Builds the padded texel array row by row. Each picture row is converted by kind and zero-filled
 * out to the tiled width, then the rows below the picture are zeroed up to the tiled height.
 */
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
  // Every texel is written below: the picture's, then transparent black to the right of and below it.
  texels.resize(tiledWidth * static_cast<size_t>(TiledSize(height)));
  // Rows are stored top first, so row height − 1 is the bottom row, and its first pixel gives the
  // colour key.
  const uint32_t key = surface.Row(height - 1)[0] & 0x00FFFFFFu;
  const bool withAlpha = kind == SurfaceKind::Alpha && surface.HasAlphaPlane();
  for (int y = 0; y < height; ++y) {
    const uint32_t* colour = surface.Row(y);
    const uint32_t* alpha = withAlpha ? surface.AlphaRow(y) : nullptr;
    uint32_t* out = texels.data() + static_cast<size_t>(y) * tiledWidth;
    // An Alpha surface without an alpha plane is shown opaque.
    if (kind == SurfaceKind::Opaque || (kind == SurfaceKind::Alpha && alpha == nullptr))
      std::transform(colour, colour + width, out, OpaqueTexel);
    else if (kind == SurfaceKind::Alpha)
      for (int x = 0; x < width; ++x) out[x] = AlphaTexel(colour[x], alpha[x]);
    else
      for (int x = 0; x < width; ++x) out[x] = ColourKeyTexel(colour[x], key);
    std::fill(out + width, out + tiledWidth, 0u);
  }
  // Height 50 tiles to 64, for example, so rows 50 to 63 are zeroed here.
  std::fill(texels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height) * tiledWidth), texels.end(), 0u);
  return true;
}

}  // namespace graphics
