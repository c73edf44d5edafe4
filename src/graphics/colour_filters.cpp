#include "graphics/colour_filters.h"

#include <algorithm>
#include <cstdint>

#include "graphics/surface.h"

namespace graphics {
namespace {

template <class PixelFunction>
void FilterRect(Surface* surface, int left, int top, int right, int bottom, PixelFunction filter) {
  if (surface == nullptr || !surface->HasColourPlane()) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, surface->Width());
  bottom = std::min(bottom, surface->Height());
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = surface->Row(y);
    for (int x = left; x < right; ++x) row[x] = filter(row[x]);
  }
}

uint32_t SepiaChannel(float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  return static_cast<uint32_t>(value * 255.0f);
}

}  // namespace

void ApplyGreyFilter(Surface* surface, int left, int top, int right, int bottom) {
  FilterRect(surface, left, top, right, bottom, [](uint32_t p) {
    uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    uint32_t v = (6 * g + 3 * r + b) / 10;
    return (p & 0xFF000000u) | (v << 16) | (v << 8) | v;
  });
}

void ApplyNegativeFilter(Surface* surface, int left, int top, int right, int bottom) {
  FilterRect(surface, left, top, right, bottom, [](uint32_t p) { return p ^ 0x00FFFFFFu; });
}

void ApplySepiaFilter(Surface* surface, int left, int top, int right, int bottom) {
  FilterRect(surface, left, top, right, bottom, [](uint32_t p) {
    float r = static_cast<float>((p >> 16) & 0xFF), g = static_cast<float>((p >> 8) & 0xFF),
          b = static_cast<float>(p & 0xFF);
    const float scale = 0.003921569f;
    float y = b * scale * 0.114f + r * scale * 0.299f + g * scale * 0.587f;
    return (p & 0xFF000000u) | (SepiaChannel(y + 0.078512f) << 16) | (SepiaChannel(y - 0.00868f) << 8) |
           SepiaChannel(y - 0.161252f);
  });
}

}  // namespace graphics
