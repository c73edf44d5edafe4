/*
 * Carries out the pixel steps declared in the header. Every entry point first clips its rectangle
 * to the surfaces it reads and writes, returns on an empty result, and then walks rows of 32-bit
 * pixels through Surface::Row. Crossfades and rule blends share one per-channel formula: an SSE2
 * path handles four pixels at a time, and a plain loop finishes the tail and serves builds without
 * SSE2. Rule transitions need two calls in order: RuleLevels once, to turn the rule image into one
 * byte per pixel, then RuleStep for each i with the same rectangle and those levels.
 */
#include "graphics/transition_pixels.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace graphics {
namespace {

// The rectangle cut to every surface of the step.
platform::Rect ClipToPictures(const platform::Rect& rect, const TransitionPictures& pictures) {
  // Clipping in turn to the back, old and new surfaces leaves only the part all three cover, so
  // row pointers taken from any of them stay in range.
  platform::Rect r = ClipToSurface(rect, pictures.back);
  r = ClipToSurface(r, pictures.oldPicture);
  return ClipToSurface(r, pictures.newPicture);
}

// Inverted rectangles count as empty too, since clipping never reorders edges; each entry point
// returns on this before touching a row.
bool Empty(const platform::Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// Each of the 16 cells of a 4 x 4 block appears once, so steps 0 to 15 together copy every pixel
// of the rectangle exactly once.
const DitherCell DitherOrderTable[16] = {{0, 0}, {2, 2}, {0, 2}, {2, 0}, {1, 1}, {3, 3}, {1, 3}, {3, 1},
                                         {1, 0}, {1, 2}, {3, 0}, {3, 2}, {0, 1}, {2, 3}, {2, 1}, {0, 3}};

platform::Rect ClipToSurface(const platform::Rect& rect, const Surface& surface) {
  if (!surface.HasColourPlane()) return {};
  // Only the edges are clamped; an inverted rectangle stays inverted and is caught by Empty.
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, surface.Width()),
          std::min(rect.bottom, surface.Height())};
}

void CopyArea(const Surface& from, Surface& to, const platform::Rect& area) {
  const platform::Rect r = ClipToSurface(ClipToSurface(area, from), to);
  if (Empty(r)) return;
  // Four bytes per pixel, the size of one uint32_t row entry.
  const size_t bytes = static_cast<size_t>(r.right - r.left) * 4;
  for (int y = r.top; y < r.bottom; ++y) std::memcpy(to.Row(y) + r.left, from.Row(y) + r.left, bytes);
}

void CopyShifted(const Surface& from, Surface& to, const platform::Rect& sourceArea, int dx, int dy,
                 const platform::Rect& clip) {
  const platform::Rect source = ClipToSurface(sourceArea, from);
  if (Empty(source)) return;
  // The shifted source edges are met with clip in 64 bits, so a large dx or dy cannot overflow
  // before the clamp back to 32 bits and the cut to `to`. Example: source {0,0,100,50}, dx 10,
  // clip {0,0,100,50} give dest {10,0,100,50}, 90 pixels a row read from x 0.
  const int64_t left = std::max<int64_t>(int64_t{source.left} + dx, clip.left);
  const int64_t top = std::max<int64_t>(int64_t{source.top} + dy, clip.top);
  const int64_t right = std::min<int64_t>(int64_t{source.right} + dx, clip.right);
  const int64_t bottom = std::min<int64_t>(int64_t{source.bottom} + dy, clip.bottom);
  const platform::Rect dest = ClipToSurface(
      {static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX)),
       static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX)),
       static_cast<int32_t>(std::clamp<int64_t>(right, INT32_MIN, INT32_MAX)),
       static_cast<int32_t>(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX))},
      to);
  if (Empty(dest)) return;
  const size_t bytes = static_cast<size_t>(dest.right - dest.left) * 4;
  // Destination pixel (x, y) reads source (x - dx, y - dy), which lies in the clipped source
  // because dest was built from it; memmove keeps a row correct when `from` and `to` are one
  // surface and the spans overlap.
  for (int y = dest.top; y < dest.bottom; ++y)
    std::memmove(to.Row(y) + dest.left, from.Row(y - dy) + (dest.left - dx), bytes);
}

void DitherStep(const Surface& newPicture, Surface& back, const platform::Rect& rect, int k) {
  const platform::Rect r = ClipToSurface(ClipToSurface(rect, newPicture), back);
  if (Empty(r) || k < 0 || k > 15) return;
  // The cells are counted from the transition's own rectangle, before clipping.
  const DitherCell cell = DitherOrderTable[k];
  // Returns the first index at or after the clipped edge that keeps the same remainder modulo 4 as
  // origin + offset. Example: origin -5, clipped 0, offset 2: first is -3, raised by (3 + 3) / 4 *
  // 4 = 4 to 1.
  const auto firstAt = [](int32_t origin, int32_t clipped, int offset) {
    int64_t first = int64_t{origin} + offset;
    if (first < clipped) first += (clipped - first + 3) / 4 * 4;
    return first;
  };
  const int64_t firstX = firstAt(rect.left, r.left, cell.x);
  // Indices run in 64 bits so origin + offset and the strides of 4 cannot overflow near INT32_MAX.
  for (int64_t y = firstAt(rect.top, r.top, cell.y); y < r.bottom; y += 4) {
    const uint32_t* source = newPicture.Row(static_cast<int>(y));
    uint32_t* dest = back.Row(static_cast<int>(y));
    for (int64_t x = firstX; x < r.right; x += 4) dest[x] = source[x];
  }
}

void BlendRowPlain(uint32_t* dest, const uint32_t* oldRow, const uint32_t* newRow, int count, uint32_t weight) {
  for (int x = 0; x < count; ++x) dest[x] = BlendPixel(oldRow[x], newRow[x], weight);
}

void BlendRow(uint32_t* dest, const uint32_t* oldRow, const uint32_t* newRow, int count, uint32_t weight) {
  int x = 0;
#if defined(__SSE2__)
  // Four pixels at a time in 16-bit fields: o × (256 − w) + n × w stays within 65280.
  const __m128i zero = _mm_setzero_si128();
  // Weights must lie in 0..256 here, which BlendArea ensures by clamping; weight 256 makes wOld 0
  // and gives the new pixel exactly.
  const __m128i wNew = _mm_set1_epi16(static_cast<int16_t>(weight));
  const __m128i wOld = _mm_set1_epi16(static_cast<int16_t>(256 - weight));
  for (; x + 4 <= count; x += 4) {
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(oldRow + x));
    const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(newRow + x));
    // Bytes are widened to 16-bit lanes, weighted, summed and shifted right by 8; the logical
    // shift reads the sum as unsigned, and packus narrows back to bytes. lo holds pixels x and
    // x+1, hi holds x+2 and x+3.
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(o, zero), wOld),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(n, zero), wNew)),
                                      8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(o, zero), wOld),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(n, zero), wNew)),
                                      8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + x), _mm_packus_epi16(lo, hi));
  }
#endif
  // The last count mod 4 pixels, or the whole row without SSE2, go through the plain formula.
  BlendRowPlain(dest + x, oldRow + x, newRow + x, count - x, weight);
}

void BlendArea(const TransitionPictures& pictures, const platform::Rect& rect, uint32_t weight) {
  const platform::Rect r = ClipToPictures(rect, pictures);
  if (Empty(r)) return;
  // Clamped so that 256 - weight cannot wrap in unsigned arithmetic; a weight of 300 blends as
  // 256, the new picture.
  weight = std::min<uint32_t>(weight, 256);
  for (int y = r.top; y < r.bottom; ++y)
    BlendRow(pictures.back.Row(y) + r.left, pictures.oldPicture.Row(y) + r.left, pictures.newPicture.Row(y) + r.left,
             r.right - r.left, weight);
}

bool RuleLevels(const Surface& rule, const platform::Rect& rect, std::vector<uint8_t>& levels) {
  // Cleared first so that a false return leaves levels empty.
  levels.clear();
  if (Empty(rect)) return true;
  // Unlike the other entry points, the rule is not clipped: the rectangle must lie wholly inside
  // it, or no levels are produced.
  if (!rule.HasColourPlane() || rect.left < 0 || rect.top < 0 || rect.right > rule.Width() ||
      rect.bottom > rule.Height())
    return false;
  levels.resize(static_cast<size_t>(rect.right - rect.left) * static_cast<size_t>(rect.bottom - rect.top));
  size_t at = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    const uint32_t* row = rule.Row(y);
    for (int x = rect.left; x < rect.right; ++x) {
      const uint32_t p = row[x];
      // Integer mean of the low three bytes. Example: p = 0x00FF8000 gives (0 + 128 + 255) / 3 =
      // 127.
      levels[at++] = static_cast<uint8_t>(((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3);
    }
  }
  return true;
}

void RuleRowPlain(RuleKind kind, uint32_t* dest, const uint32_t* oldRow, const uint32_t* newRow, const uint8_t* levels,
                  int count, int i) {
  for (int x = 0; x < count; ++x) {
    const int level = levels[x];
    // Hard rules switch at level + i = 255, so pixels with low levels switch last; soft rules ramp
    // each pixel over 128 values of i. Example: level 100, i 100 gives u = 45, a blend of weight
    // 45.
    const uint32_t w = kind == RuleKind::Hard ? (level + i >= 255 ? 256 : 0)
                                              : static_cast<uint32_t>(std::clamp(level + 2 * i - 255, 0, 256));
    // Weights 0 and 256 copy the pixel as it is instead of blending.
    dest[x] = w == 0 ? oldRow[x] : w == 256 ? newRow[x] : BlendPixel(oldRow[x], newRow[x], w);
  }
}

void RuleRow(RuleKind kind, uint32_t* dest, const uint32_t* oldRow, const uint32_t* newRow, const uint8_t* levels,
             int count, int i) {
  int x = 0;
#if defined(__SSE2__)
  // Four pixels at a time: each pixel's weight (0..256) from its level, spread over its four 16-bit fields.
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(256);
  // For i in 1..256 the offset is at most 257, and level + offset at most 512, so both fit in
  // int16 lanes.
  const __m128i offset = _mm_set1_epi16(static_cast<int16_t>(kind == RuleKind::Hard ? i - 255 : 2 * i - 255));
  const __m128i minusOne = _mm_set1_epi16(-1);
  for (; x + 4 <= count; x += 4) {
    int32_t four = 0;
    // memcpy reads the four level bytes without any alignment assumption.
    std::memcpy(&four, levels + x, 4);
    const __m128i u = _mm_add_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), offset);
    // For hard rules u > -1 means level + i - 255 >= 0, and the all-ones mask ANDed with 256 gives
    // weight 256, otherwise 0; soft rules clamp u to 0..256.
    const __m128i w = kind == RuleKind::Hard ? _mm_and_si128(_mm_cmpgt_epi16(u, minusOne), full)
                                             : _mm_min_epi16(_mm_max_epi16(u, zero), full);
    // Each pixel's weight is repeated over its four channel lanes: wLo covers pixels x and x+1 to
    // match the low unpack of o and n, and wHi covers x+2 and x+3.
    const __m128i pairs = _mm_unpacklo_epi16(w, w);
    const __m128i wLo = _mm_unpacklo_epi32(pairs, pairs), wHi = _mm_unpackhi_epi32(pairs, pairs);
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(oldRow + x));
    const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(newRow + x));
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(o, zero), _mm_sub_epi16(full, wLo)),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(n, zero), wLo)),
                                      8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(o, zero), _mm_sub_epi16(full, wHi)),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(n, zero), wHi)),
                                      8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + x), _mm_packus_epi16(lo, hi));
  }
#endif
  RuleRowPlain(kind, dest + x, oldRow + x, newRow + x, levels + x, count - x, i);
}

void RuleStep(RuleKind kind, const TransitionPictures& pictures, const platform::Rect& rect,
              const std::vector<uint8_t>& levels, int i) {
  const platform::Rect r = ClipToPictures(rect, pictures);
  const int width = rect.right - rect.left;
  // The rectangle must lie wholly inside all three pictures and levels must hold width × height
  // bytes, as RuleLevels builds for the same rectangle; otherwise the level rows could not be
  // matched to picture rows and nothing is written.
  if (Empty(r) || r.left != rect.left || r.top != rect.top || r.right != rect.right || r.bottom != rect.bottom ||
      levels.size() != static_cast<size_t>(width) * static_cast<size_t>(rect.bottom - rect.top))
    return;
  const uint8_t* level = levels.data();
  // levels advances by one rectangle width per row, the layout RuleLevels writes.
  for (int y = r.top; y < r.bottom; ++y, level += width)
    RuleRow(kind, pictures.back.Row(y) + r.left, pictures.oldPicture.Row(y) + r.left,
            pictures.newPicture.Row(y) + r.left, level, width, i);
}

}  // namespace graphics
