#include "graphics/blend_rows.h"

#include <cstring>

namespace graphics::blend {
namespace {

// Eight 16-bit lanes: each lane holds one byte of a pixel (the even or the odd bytes of four pixels).
// Products wrap at 16 bits; the low 8 bits of s + (p >> 8) still equal the exact floor formula, because
// floor(P / 256) and floor((P mod 65536) / 256) agree modulo 256 and the exact result lies in 0..255.
using Lanes = uint16_t __attribute__((vector_size(16)));
constexpr size_t LanePixels = sizeof(Lanes) / 4;

inline Lanes Load(const uint32_t* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(uint32_t* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

// One byte lane of the packed blend: s + ((d - s) * w >> 8), taken modulo 256 by the caller.
inline Lanes MixLanes(Lanes s, Lanes d, Lanes w) { return s + (((d - s) * w) >> 8); }

inline uint32_t AlphaPixelPacked(uint32_t s, uint32_t d, uint32_t a, uint32_t t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t w = AlphaWeight((a >> shift) & 0xFF, t);
    out |= (MixChannel(s, d, w, shift) & (0xFFu << shift));
  }
  return out;
}

}  // namespace

void AlphaRowPacked(uint32_t* __restrict dest, const uint32_t* __restrict source, const uint32_t* __restrict alpha,
                    size_t count, uint32_t t) {
  const Lanes low = Lanes{} + 0x00FF;
  size_t i = 0;
  if (t == 0) {
    // The weight is the alpha byte itself.
    for (; i + LanePixels <= count; i += LanePixels) {
      Lanes s = Load(source + i), d = Load(dest + i), a = Load(alpha + i);
      Lanes even = MixLanes(s & low, d & low, a & low);
      Lanes odd = MixLanes(s >> 8, d >> 8, a >> 8);
      Store(dest + i, (even & low) | (odd << 8));
    }
  } else {
    const Lanes tl = Lanes{} + static_cast<uint16_t>(t);
    for (; i + LanePixels <= count; i += LanePixels) {
      Lanes s = Load(source + i), d = Load(dest + i), a = Load(alpha + i);
      Lanes aEven = a & low, aOdd = a >> 8;
      Lanes wEven = aEven + (((low - aEven) * tl) >> 8);
      Lanes wOdd = aOdd + (((low - aOdd) * tl) >> 8);
      Lanes even = MixLanes(s & low, d & low, wEven);
      Lanes odd = MixLanes(s >> 8, d >> 8, wOdd);
      Store(dest + i, (even & low) | (odd << 8));
    }
  }
  for (; i < count; ++i) dest[i] = AlphaPixelPacked(source[i], dest[i], alpha[i], t);
}

void AlphaRowPerPixel(uint32_t* dest, const uint32_t* source, const uint32_t* alpha, size_t count, uint32_t t) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t weights = AlphaWeightWord(alpha[i], t);
    if (weights == 0x00FFFFFFu) continue;
    if (weights == 0) {
      dest[i] = source[i];
      continue;
    }
    dest[i] = MixByWeights(source[i], dest[i], weights);
  }
}

void OpaqueRow(uint32_t* dest, const uint32_t* source, size_t count, uint32_t w) {
  for (size_t i = 0; i < count; ++i) dest[i] = MixByWeight(source[i], dest[i], w);
}

void ColourKeyRow(uint32_t* dest, const uint32_t* source, size_t count, uint32_t key) {
  for (size_t i = 0; i < count; ++i)
    if ((source[i] & 0x00FFFFFFu) != key) dest[i] = source[i];
}

void AddRow(uint32_t* dest, const uint32_t* source, const uint32_t* alpha, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t a = alpha[i];
    if (a == 0x00FFFFFFu) continue;
    uint32_t s = source[i];
    if (a == 0) {
      dest[i] = s;
      continue;
    }
    uint32_t d = dest[i], out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      uint32_t sum = ((d >> shift) & 0xFF) + ((s >> shift) & 0xFF);
      out |= (sum > 255 ? 255 : sum) << shift;
    }
    dest[i] = out;
  }
}

void SubRow(uint32_t* dest, const uint32_t* source, const uint32_t* alpha, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t a = alpha[i] & 0x00FFFFFFu;
    if (a == 0x00FFFFFFu) continue;
    uint32_t s = source[i];
    if (a == 0) {
      dest[i] = s;
      continue;
    }
    uint32_t d = dest[i], out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      int sum = static_cast<int>((d >> shift) & 0xFF) + static_cast<int>((s >> shift) & 0xFF) - 255;
      out |= static_cast<uint32_t>(sum < 0 ? 0 : sum) << shift;
    }
    dest[i] = out;
  }
}

}  // namespace graphics::blend
