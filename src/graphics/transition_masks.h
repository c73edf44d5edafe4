// The masks of the transitions that the accelerated renderer draws: one byte per pixel of the whole
// picture (rows top-down), which the transition layer carries in its alpha over the old picture. The layer's
// transmittance then decides which pixels of the old picture are still drawn: with the hard mask shader a
// pixel stays while its mask value is at most the layer's drawn opacity, so the highest values go first.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/surface.h"

namespace graphics {

// The dither (kind 1): the cell of table entry k in every 4 × 4 block holds k × 15.
std::vector<uint8_t> DitherMask(int32_t width, int32_t height);
// Straight wipes (kinds 3 to 6): graded over the picture's width or height, highest where the wipe starts.
std::vector<uint8_t> WipeMask(int32_t kind, int32_t width, int32_t height);
// Blinds (kinds 7 to 10): by the line's offset in its 16-pixel band.
std::vector<uint8_t> BlindsMask(int32_t kind, int32_t width, int32_t height);
// Staggered stripes (kinds 11 to 14): the lines of each sweep step graded by the step.
std::vector<uint8_t> StripesMask(int32_t kind, int32_t width, int32_t height);
// A rule image: the low (blue) byte of each pixel. False (mask empty) when the rule has no pixels or is
// smaller than the picture.
[[nodiscard]] bool RuleMask(const Surface& rule, int32_t width, int32_t height, std::vector<uint8_t>& mask);

}  // namespace graphics
