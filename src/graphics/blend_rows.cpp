#include "graphics/blend_rows.h"

#include <cstring>

namespace graphics::blend {
namespace {

inline uint32_t AlphaPixelPacked(uint32_t s, uint32_t d, uint32_t a, uint32_t t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t w = AlphaWeight((a >> shift) & 0xFF, t);
    out |= (MixChannel(s, d, w, shift) & (0xFFu << shift));
  }
  return out;
}

// True when every byte of the vector is 0.
template <class Lanes>
[[gnu::always_inline]] inline bool AllZero(const Lanes& v) {
  uint64_t words[sizeof(Lanes) / 8];
  std::memcpy(words, &v, sizeof v);
  uint64_t any = 0;
  for (uint64_t word : words) any |= word;
  return any == 0;
}

// The packed blend over a row with vectors of 16-bit lanes (Lanes: 8 or 16 of them). Each lane holds one
// byte of a pixel, the even bytes and the odd bytes of the pixels in turn. Products wrap at 16 bits; the
// low 8 bits of s + (p >> 8) still equal the exact floor formula, because floor(P / 256) and
// floor((P mod 65536) / 256) agree modulo 256 and the exact result lies in 0..255. Without transparency an
// alpha word of 0 gives every byte the weight 0, which is the source itself: runs of opaque pixels are
// copied. Returns the number of pixels done; the caller finishes the tail.
template <class Lanes, bool withTransparency>
[[gnu::always_inline]] inline size_t AlphaLanes(uint32_t* __restrict dest, const uint32_t* __restrict source,
                                                const uint32_t* __restrict alpha, size_t count, uint32_t t) {
  constexpr size_t lanePixels = sizeof(Lanes) / 4;
  const Lanes low = Lanes{} + 0x00FF;
  const Lanes tl = Lanes{} + static_cast<uint16_t>(t);
  size_t i = 0;
  for (; i + lanePixels <= count; i += lanePixels) {
    Lanes s, d, a;
    std::memcpy(&a, alpha + i, sizeof a);
    if constexpr (!withTransparency) {
      if (AllZero(a)) {
        std::memcpy(dest + i, source + i, sizeof a);
        continue;
      }
    }
    std::memcpy(&s, source + i, sizeof s);
    std::memcpy(&d, dest + i, sizeof d);
    Lanes wEven = a & low, wOdd = a >> 8;
    if constexpr (withTransparency) {
      wEven += ((low - wEven) * tl) >> 8;
      wOdd += ((low - wOdd) * tl) >> 8;
    }
    Lanes sEven = s & low, sOdd = s >> 8;
    Lanes even = sEven + ((((d & low) - sEven) * wEven) >> 8);
    Lanes odd = sOdd + ((((d >> 8) - sOdd) * wOdd) >> 8);
    Lanes out = (even & low) | (odd << 8);
    std::memcpy(dest + i, &out, sizeof out);
  }
  return i;
}

using Lanes8 = uint16_t __attribute__((vector_size(16)));

size_t AlphaLanesBase(uint32_t* __restrict dest, const uint32_t* __restrict source, const uint32_t* __restrict alpha,
                      size_t count, uint32_t t) {
  return t == 0 ? AlphaLanes<Lanes8, false>(dest, source, alpha, count, 0)
                : AlphaLanes<Lanes8, true>(dest, source, alpha, count, t);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Twice as many lanes where the processor has AVX2, chosen once at run time.
using Lanes16 = uint16_t __attribute__((vector_size(32)));

__attribute__((target("avx2"))) size_t AlphaLanesAvx2(uint32_t* __restrict dest, const uint32_t* __restrict source,
                                                      const uint32_t* __restrict alpha, size_t count, uint32_t t) {
  return t == 0 ? AlphaLanes<Lanes16, false>(dest, source, alpha, count, 0)
                : AlphaLanes<Lanes16, true>(dest, source, alpha, count, t);
}

size_t AlphaLanesBest(uint32_t* dest, const uint32_t* source, const uint32_t* alpha, size_t count, uint32_t t) {
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  return hasAvx2 ? AlphaLanesAvx2(dest, source, alpha, count, t) : AlphaLanesBase(dest, source, alpha, count, t);
}
#else
size_t AlphaLanesBest(uint32_t* dest, const uint32_t* source, const uint32_t* alpha, size_t count, uint32_t t) {
  return AlphaLanesBase(dest, source, alpha, count, t);
}
#endif

}  // namespace

void AlphaRowPacked(uint32_t* dest, const uint32_t* source, const uint32_t* alpha, size_t count, uint32_t t) {
  for (size_t i = AlphaLanesBest(dest, source, alpha, count, t); i < count; ++i)
    dest[i] = AlphaPixelPacked(source[i], dest[i], alpha[i], t);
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
