// Decoder of Windows BMP file images ("BM" file header followed by a bitmap header).
//
// Takes the core header (12 bytes) and the info headers of 40 bytes or more (52, 56, 108, 124); depths 1, 4 and
// 8 with a palette, 16, 24 and 32; uncompressed, RLE8, RLE4 and bit-field pixels. Rows stored top-down
// (negative height) come out the right way up. Every field, offset and palette entry is checked against
// the data; palette indices beyond the palette give colour 0; pixels an RLE stream skips stay 0.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/decoded_image.h"

namespace graphics {

// False for data that is not a complete BMP image of an allowed size.
[[nodiscard]] bool DecodeBmp(std::span<const uint8_t> data, ImageTarget& target);
// The same into a DecodedImage, which is left empty on failure.
[[nodiscard]] bool DecodeBmp(std::span<const uint8_t> data, DecodedImage& image);

}  // namespace graphics
