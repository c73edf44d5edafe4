/*
 * Builds each transition mask through MaskOf, which calls a per-pixel function for every (x, y)
 * and stores the results row by row. A width or height of 0 or less gives an empty mask.
 */
#include "graphics/transition_masks.h"

#include <cmath>
#include <functional>

#include "graphics/transition_pixels.h"

namespace graphics {
namespace {

std::vector<uint8_t> MaskOf(int32_t width, int32_t height, const std::function<uint8_t(int32_t, int32_t)>& value) {
  if (width <= 0 || height <= 0) return {};
  std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) mask[static_cast<size_t>(y) * static_cast<size_t>(width) + x] = value(x, y);
  return mask;
}

}  // namespace

std::vector<uint8_t> DitherMask(int32_t width, int32_t height) {
  uint8_t cellValue[4][4] = {};
  for (int32_t k = 0; k < 16; ++k) {
    const DitherCell& cell = DitherOrderTable[k];
    // Entries 0 to 15 give values 0 to 225, so the cell of the last table entry in each block goes
    // first.
    cellValue[cell.y][cell.x] = static_cast<uint8_t>(k * 15);
  }
  return MaskOf(width, height, [&](int32_t x, int32_t y) { return cellValue[y % 4][x % 4]; });
}

std::vector<uint8_t> WipeMask(int32_t kind, int32_t width, int32_t height) {
  return MaskOf(width, height, [=](int32_t x, int32_t y) -> uint8_t {
    switch (kind) {
      // Kind 3 runs from 255 at x = 0 down to 0 at the right edge (width 640: x = 639 gives 0),
      // and kind 4 is its mirror. Every kind other than 3 to 5 grades down the rows.
      case 3: return static_cast<uint8_t>((width - x) * 255 / width);
      case 4: return static_cast<uint8_t>(x * 255 / width);
      case 5: return static_cast<uint8_t>((height - y) * 255 / height);
      default: return static_cast<uint8_t>(y * 255 / height);
    }
  });
}

std::vector<uint8_t> BlindsMask(int32_t kind, int32_t width, int32_t height) {
  const bool columns = kind == 7 || kind == 8;
  const bool forward = kind == 7 || kind == 9;
  return MaskOf(width, height, [=](int32_t x, int32_t y) {
    const int32_t o = (columns ? x : y) % 16;
    // Forward kinds 7 and 9 give 255 at a band's first line and 15 at its last (1 × 15.9375,
    // truncated). The other kinds give 0 and 239.
    return static_cast<uint8_t>(std::trunc((forward ? 16 - o : o) * 15.9375));
  });
}

std::vector<uint8_t> StripesMask(int32_t kind, int32_t width, int32_t height) {
  const bool rows = kind == 13 || kind == 14;
  const bool forward = kind == 11 || kind == 13;
  const int64_t extent = rows ? height : width;
  const int64_t m = extent + 256;
  // Each line belongs to exactly one sweep step q (the one with q - line a multiple of 17 below 256).
  std::vector<uint8_t> lineValue(static_cast<size_t>(extent > 0 ? extent : 0), 0);
  for (int64_t q = 0; q < m; q += 16) {
    const int64_t graded = q * 255 / m;
    const auto value = static_cast<uint8_t>(forward ? 255 - graded : graded);
    for (int64_t j = 0; j < 16; ++j) {
      const int64_t line = q - 17 * j;
      if (line >= 0 && line < extent) lineValue[static_cast<size_t>(line)] = value;
    }
  }
  return MaskOf(width, height, [&](int32_t x, int32_t y) { return lineValue[static_cast<size_t>(rows ? y : x)]; });
}

bool RuleMask(const Surface& rule, int32_t width, int32_t height, std::vector<uint8_t>& mask) {
  mask.clear();
  if (!rule.HasColourPlane() || rule.Width() < width || rule.Height() < height) return false;
  // Only the rule's top-left width × height pixels are read.
  mask = MaskOf(width, height, [&](int32_t x, int32_t y) { return static_cast<uint8_t>(rule.Row(y)[x] & 0xFF); });
  return !mask.empty();
}

}  // namespace graphics
