#include "graphics/colour_filters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/surface.h"

// The sepia results are defined by single-precision operations in a fixed order; a fused multiply-add
// would change them.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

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

// The sepia formula for one pixel, in single precision in this order of operations.
uint32_t SepiaPixel(uint32_t p) {
  float r = static_cast<float>((p >> 16) & 0xFF), g = static_cast<float>((p >> 8) & 0xFF),
        b = static_cast<float>(p & 0xFF);
  const float scale = 0.003921569f;
  float y = b * scale * 0.114f + r * scale * 0.299f + g * scale * 0.587f;
  return (p & 0xFF000000u) | (SepiaChannel(y + 0.078512f) << 16) | (SepiaChannel(y - 0.00868f) << 8) |
         SepiaChannel(y - 0.161252f);
}

// The same formula on several pixels at once: each lane does exactly the single-precision operations of
// SepiaPixel in the same order (no fused multiply-add), so the results are the same bit for bit. Returns the
// number of pixels done; the caller finishes the tail.
template <class Words, class Ints, class Floats>
[[gnu::always_inline]] inline size_t SepiaLanes(uint32_t* row, size_t count) {
  constexpr size_t lanes = sizeof(Words) / 4;
  const Floats zero = Floats{} + 0.0f, one = zero + 1.0f, full = zero + 255.0f, scale = zero + 0.003921569f;
  const Floats redWeight = zero + 0.299f, greenWeight = zero + 0.587f, blueWeight = zero + 0.114f;
  const Floats redShift = zero + 0.078512f, greenShift = zero + 0.00868f, blueShift = zero + 0.161252f;
  size_t i = 0;
  for (; i + lanes <= count; i += lanes) {
    Words p;
    std::memcpy(&p, row + i, sizeof p);
    Floats r = __builtin_convertvector(reinterpret_cast<Ints>((p >> 16) & 0xFF), Floats);
    Floats g = __builtin_convertvector(reinterpret_cast<Ints>((p >> 8) & 0xFF), Floats);
    Floats b = __builtin_convertvector(reinterpret_cast<Ints>(p & 0xFF), Floats);
    Floats y = b * scale * blueWeight + r * scale * redWeight + g * scale * greenWeight;
    // Each channel clamped to 0..1, times 255, truncated.
    Floats red = y + redShift, green = y - greenShift, blue = y - blueShift;
    red = red < zero ? zero : red;
    red = one < red ? one : red;
    green = green < zero ? zero : green;
    green = one < green ? one : green;
    blue = blue < zero ? zero : blue;
    blue = one < blue ? one : blue;
    Words out = (p & 0xFF000000u) | (reinterpret_cast<Words>(__builtin_convertvector(red * full, Ints)) << 16) |
                (reinterpret_cast<Words>(__builtin_convertvector(green * full, Ints)) << 8) |
                reinterpret_cast<Words>(__builtin_convertvector(blue * full, Ints));
    std::memcpy(row + i, &out, sizeof out);
  }
  return i;
}

using Words4 = uint32_t __attribute__((vector_size(16)));
using Ints4 = int32_t __attribute__((vector_size(16)));
using Floats4 = float __attribute__((vector_size(16)));

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Twice as many lanes where the processor has AVX2, chosen once at run time.
using Words8 = uint32_t __attribute__((vector_size(32)));
using Ints8 = int32_t __attribute__((vector_size(32)));
using Floats8 = float __attribute__((vector_size(32)));

__attribute__((target("avx2"))) size_t SepiaLanesAvx2(uint32_t* row, size_t count) {
  return SepiaLanes<Words8, Ints8, Floats8>(row, count);
}

size_t SepiaLanesBest(uint32_t* row, size_t count) {
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  return hasAvx2 ? SepiaLanesAvx2(row, count) : SepiaLanes<Words4, Ints4, Floats4>(row, count);
}
#else
size_t SepiaLanesBest(uint32_t* row, size_t count) { return SepiaLanes<Words4, Ints4, Floats4>(row, count); }
#endif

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
  if (surface == nullptr || !surface->HasColourPlane()) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, surface->Width());
  bottom = std::min(bottom, surface->Height());
  if (left >= right) return;
  size_t count = static_cast<size_t>(right - left);
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = surface->Row(y) + left;
    for (size_t x = SepiaLanesBest(row, count); x < count; ++x) row[x] = SepiaPixel(row[x]);
  }
}

}  // namespace graphics
