// A picture decoded from a file, before it becomes a surface's planes.
#pragma once

#include <cstdint>
#include <vector>

namespace graphics {

struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  // width × height words, rows top-down, 0x00RRGGBB with the fourth byte the file gave (0 unless the file
  // has a fourth byte or an alpha channel).
  std::vector<uint32_t> pixels;
  // For images with an alpha channel: the alpha plane (255 − opacity in the three colour bytes, the
  // opacity in the fourth); empty otherwise.
  std::vector<uint32_t> alpha;
};

}  // namespace graphics
