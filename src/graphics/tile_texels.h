// The texels the accelerated renderer makes of a surface: 0xAARRGGBB words by the surface's kind, the
// picture's rows top first, its size rounded up to whole 32 × 32 tiles with transparent black (0) outside
// the picture.
#pragma once

#include <cstdint>
#include <vector>

namespace graphics {

class Surface;

// The side of a texture tile in texels.
constexpr int TileSide = 32;

// A size rounded up to whole tiles.
constexpr int TiledSize(int size) { return size <= 0 ? 0 : (size + TileSide - 1) / TileSide * TileSide; }

// Opaque: the pixel with full alpha.
constexpr uint32_t OpaqueTexel(uint32_t pixel) { return pixel | 0xFF000000u; }
// Alpha: the colour's low 24 bits, alpha 255 − the alpha plane's low (blue) byte, a transparency.
constexpr uint32_t AlphaTexel(uint32_t colour, uint32_t alphaPixel) {
  return ((255u - (alphaPixel & 0xFFu)) << 24) | (colour & 0x00FFFFFFu);
}
// ColourKey: transparent where the pixel's colour (its low 24 bits) equals the key (the bottom-left pixel's
// colour), else opaque. The fourth byte, which a decoded picture may fill, plays no part: a keyed picture
// looks the same in both renderers.
constexpr uint32_t ColourKeyTexel(uint32_t pixel, uint32_t key) {
  return (pixel & 0x00FFFFFFu) == key ? 0u : pixel | 0xFF000000u;
}

// Fills `texels` (TiledSize(width) × TiledSize(height)) from the surface by its kind. False, with `texels`
// emptied, for the kinds that show nothing through the accelerated renderer: Empty, Add, Sub and the
// filter kinds.
bool MakeSurfaceTexels(const Surface& surface, std::vector<uint32_t>& texels);

}  // namespace graphics
