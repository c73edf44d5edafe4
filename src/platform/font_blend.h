// Moving a 32-bit pixel (0x00RRGGBB) toward an ink colour by a glyph's coverage: what the platform's text
// drawing (message boxes and story text) does for every pixel a glyph covers.
#pragma once

#include <cstdint>

namespace platform {

// Each colour channel (under × (255 − coverage) + ink × coverage) / 255, rounded; the fourth byte 0.
// Coverage 0 leaves the pixel's colour, 255 gives the ink.
inline uint32_t BlendCoverage(uint32_t under, uint32_t ink, unsigned coverage) {
  if (coverage >= 255) return ink & 0x00FFFFFF;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned a = (under >> shift) & 0xFF;
    const unsigned b = (ink >> shift) & 0xFF;
    out |= ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
  }
  return out;
}

}  // namespace platform
