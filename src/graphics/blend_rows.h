// Row kernels and per-pixel arithmetic of the software blitter (private to the blit units).
//
// Channel arithmetic: for a weight w (0..255) a channel blends as s + floor((d - s) * w / 256), which keeps
// more of the destination the larger w is. Pixel words are 0x00RRGGBB with a fourth byte above.
#pragma once

#include <cstddef>
#include <cstdint>

namespace graphics::blend {

// One channel (bits at the given shift) of a blend by weight w: s + floor((d - s) * w / 256).
inline uint32_t MixChannel(uint32_t s, uint32_t d, uint32_t w, int shift) {
  int sv = static_cast<int>((s >> shift) & 0xFF);
  int dv = static_cast<int>((d >> shift) & 0xFF);
  return static_cast<uint32_t>(sv + (((dv - sv) * static_cast<int>(w)) >> 8)) << shift;
}

// The three colour channels blended by the weights in the three colour bytes of weights; fourth byte 0.
inline uint32_t MixByWeights(uint32_t s, uint32_t d, uint32_t weights) {
  return MixChannel(s, d, (weights >> 16) & 0xFF, 16) | MixChannel(s, d, (weights >> 8) & 0xFF, 8) |
         MixChannel(s, d, weights & 0xFF, 0);
}

// The same weight in all three channels.
inline uint32_t MixByWeight(uint32_t s, uint32_t d, uint32_t w) {
  return MixChannel(s, d, w, 16) | MixChannel(s, d, w, 8) | MixChannel(s, d, w, 0);
}

// The weight of one alpha-plane byte a under transparency t (0..256): min(255, a + floor((255 - a) * t / 256)).
inline uint32_t AlphaWeight(uint32_t a, uint32_t t) {
  uint32_t w = a + (((255 - a) * t) >> 8);
  return w > 255 ? 255 : w;
}

// The weight word of an alpha-plane pixel: the three channel weights with the pixel's fourth byte above.
inline uint32_t AlphaWeightWord(uint32_t alpha, uint32_t t) {
  return (alpha & 0xFF000000u) | (AlphaWeight((alpha >> 16) & 0xFF, t) << 16) |
         (AlphaWeight((alpha >> 8) & 0xFF, t) << 8) | AlphaWeight(alpha & 0xFF, t);
}

// The fade of the masked blit: old o towards new n by the mask pixel m.
inline uint32_t LerpPixel(uint32_t o, uint32_t n, uint32_t m) {
  if (m == 0x00FFFFFFu) return n;
  if (m == 0) return o;
  return MixChannel(o, n, (m >> 16) & 0xFF, 16) | MixChannel(o, n, (m >> 8) & 0xFF, 8) |
         MixChannel(o, n, m & 0xFF, 0);
}

// Opaque kind with transparency: weight w = min(255, floor(t * 255 / 256)).
inline uint32_t OpaqueWeight(uint32_t t) {
  uint32_t w = (t * 255) >> 8;
  return w > 255 ? 255 : w;
}

// dest := source blended by the alpha plane, every pixel through the formula and the fourth byte blended
// like a channel with the alpha pixel's fourth byte as its weight (the rule of the packed path). t is
// 0..256. The rows must not overlap.
void AlphaRowPacked(uint32_t* dest, const uint32_t* source, const uint32_t* alpha, size_t count, uint32_t t);
// The one-pixel-at-a-time rule: weight word 0x00FFFFFF keeps d, 0 copies s whole, otherwise the formula
// with the fourth byte 0.
void AlphaRowPerPixel(uint32_t* dest, const uint32_t* source, const uint32_t* alpha, size_t count, uint32_t t);
// Opaque kind at weight w (1..254): each channel blended, fourth byte 0.
void OpaqueRow(uint32_t* dest, const uint32_t* source, size_t count, uint32_t w);
void ColourKeyRow(uint32_t* dest, const uint32_t* source, size_t count, uint32_t key);
void AddRow(uint32_t* dest, const uint32_t* source, const uint32_t* alpha, size_t count);
void SubRow(uint32_t* dest, const uint32_t* source, const uint32_t* alpha, size_t count);

}  // namespace graphics::blend
