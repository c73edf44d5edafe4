// Decoder of PNG file images from memory, read through the platform's PNG reader (platform/png_reader.h).
//
// Every colour type and depth: 16-bit samples are cut to 8 bits, palettes are looked up (indices beyond
// the palette give colour 0), grey levels of 1 to 4 bits are spread evenly over 0..255, interlaced images
// are assembled whole. Transparency chunks are not applied. Images with an alpha channel (grey or colour)
// also give the alpha plane, and carry the opacity in the pixels' fourth byte.
//
// The rows the reader delivers go one by one straight into the target's planes (an interlaced image, whose
// rows arrive in seven passes, is gathered whole first).
#pragma once

#include <cstdint>
#include <span>

#include "graphics/decoded_image.h"

namespace graphics {

enum class PngSignature {
  Standard,  // the 8-byte PNG signature
  AnyOrder,  // also with bytes 1 to 3 reading "GNP", as image blocks inside ".mvg" files may have them
};

// False for data that is not a complete PNG image of an allowed size (a short read is an error).
[[nodiscard]] bool DecodePng(std::span<const uint8_t> data, ImageTarget& target,
                             PngSignature signature = PngSignature::Standard);
// The same into a DecodedImage, which is left empty on failure.
[[nodiscard]] bool DecodePng(std::span<const uint8_t> data, DecodedImage& image,
                             PngSignature signature = PngSignature::Standard);

}  // namespace graphics
