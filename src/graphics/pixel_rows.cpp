#include "graphics/pixel_rows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MORV_PIXEL_ROWS_AVX2 1
#endif

namespace graphics::pixel_rows {
namespace {

// The one-pixel-at-a-time forms of pixels from..count-1; they also do what the wide forms leave of a row.
void RgbPixels(const uint8_t* in, uint32_t* out, size_t from, size_t count) {
  for (size_t i = from; i < count; ++i)
    out[i] = (uint32_t{in[i * 3]} << 16) | (uint32_t{in[i * 3 + 1]} << 8) | in[i * 3 + 2];
}

void BgrPixels(const uint8_t* in, uint32_t* out, size_t from, size_t count) {
  for (size_t i = from; i < count; ++i)
    out[i] = (uint32_t{in[i * 3 + 2]} << 16) | (uint32_t{in[i * 3 + 1]} << 8) | in[i * 3];
}

void RgbaPixels(const uint8_t* in, uint32_t* out, uint32_t* alpha, size_t from, size_t count) {
  for (size_t i = from; i < count; ++i) {
    uint32_t opacity = in[i * 4 + 3];
    out[i] = (opacity << 24) | (uint32_t{in[i * 4]} << 16) | (uint32_t{in[i * 4 + 1]} << 8) | in[i * 4 + 2];
    if (alpha != nullptr) alpha[i] = AlphaWord(opacity);
  }
}

void GreyPixels(const uint8_t* in, uint32_t* out, size_t from, size_t count) {
  for (size_t i = from; i < count; ++i) out[i] = in[i] * 0x010101u;
}

void GreyAlphaPixels(const uint8_t* in, uint32_t* out, uint32_t* alpha, size_t from, size_t count) {
  for (size_t i = from; i < count; ++i) {
    uint32_t opacity = in[i * 2 + 1];
    out[i] = (opacity << 24) | (in[i * 2] * 0x010101u);
    if (alpha != nullptr) alpha[i] = AlphaWord(opacity);
  }
}

void IndexPixels(const uint8_t* in, uint32_t* out, const uint32_t* table, size_t from, size_t count) {
  for (size_t i = from; i < count; ++i) out[i] = table[in[i]];
}

// The wide forms convert eight pixels per step and return how many pixels they did; the caller does the
// rest one by one. `first` pixels are left to the caller up front: with streaming stores, those before the
// first 32-byte boundary of the output (which every output shares, or streaming is not used).
struct Span {
  size_t first = 0;
  bool stream = false;
};

#ifdef MORV_PIXEL_ROWS_AVX2
bool HasAvx2() {
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  return hasAvx2;
}

Span Plan(Stores stores, size_t count, const uint32_t* out, const uint32_t* alpha = nullptr) {
  auto offset = reinterpret_cast<uintptr_t>(out) & 31;
  if (stores != Stores::Streaming || (offset & 3) != 0) return {};
  if (alpha != nullptr && (reinterpret_cast<uintptr_t>(alpha) & 31) != offset) return {};
  size_t first = offset == 0 ? 0 : (32 - offset) / 4;
  if (first > count) return {};
  return {first, true};
}

__attribute__((target("avx2"))) inline void Store(uint32_t* at, __m256i words, bool stream) {
  if (stream)
    _mm256_stream_si256(reinterpret_cast<__m256i*>(at), words);
  else
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), words);
}

// Three bytes per pixel into words: the low half of the register takes bytes 0 to 15 (pixels 0 to 3 in
// its first 12), the high half bytes 8 to 23 (pixels 4 to 7 in its last 12), so that no load reaches past
// the pixels. `order` places the bytes of each pixel, a negative index giving a zero byte.
__attribute__((target("avx2"))) size_t ThreeBytesAvx2(const uint8_t* in, uint32_t* out, size_t from, size_t count,
                                                      bool stream, __m256i order) {
  size_t i = from;
  for (; i + 8 <= count; i += 8) {
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 3));
    __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 3 + 8));
    __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    Store(out + i, _mm256_shuffle_epi8(bytes, order), stream);
  }
  return i;
}

__attribute__((target("avx2"))) size_t RgbAvx2(const uint8_t* in, uint32_t* out, size_t from, size_t count,
                                               bool stream) {
  const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,  //
                                         6, 5, 4, -1, 9, 8, 7, -1, 12, 11, 10, -1, 15, 14, 13, -1);
  return ThreeBytesAvx2(in, out, from, count, stream, order);
}

__attribute__((target("avx2"))) size_t BgrAvx2(const uint8_t* in, uint32_t* out, size_t from, size_t count,
                                               bool stream) {
  const __m256i order = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                         4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  return ThreeBytesAvx2(in, out, from, count, stream, order);
}

// The alpha-plane words of eight pixel words: the opacity byte in all four bytes, the colour bytes inverted.
__attribute__((target("avx2"))) inline __m256i AlphaWordsAvx2(__m256i pixels) {
  const __m256i spread = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15,  //
                                          3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
  return _mm256_xor_si256(_mm256_shuffle_epi8(pixels, spread), _mm256_set1_epi32(0x00FFFFFF));
}

__attribute__((target("avx2"))) size_t RgbaAvx2(const uint8_t* in, uint32_t* out, uint32_t* alpha, size_t from,
                                                size_t count, bool stream) {
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                         2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  size_t i = from;
  for (; i + 8 <= count; i += 8) {
    __m256i pixels = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i * 4)), order);
    Store(out + i, pixels, stream);
    if (alpha != nullptr) Store(alpha + i, AlphaWordsAvx2(pixels), stream);
  }
  return i;
}

// Each 32-bit lane's low byte copied into its three colour bytes.
__attribute__((target("avx2"))) inline __m256i GreyWordsAvx2(__m256i levels) {
  return _mm256_or_si256(levels, _mm256_or_si256(_mm256_slli_epi32(levels, 8), _mm256_slli_epi32(levels, 16)));
}

__attribute__((target("avx2"))) size_t GreyAvx2(const uint8_t* in, uint32_t* out, size_t from, size_t count,
                                                bool stream) {
  size_t i = from;
  for (; i + 8 <= count; i += 8) {
    __m256i levels = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i)));
    Store(out + i, GreyWordsAvx2(levels), stream);
  }
  return i;
}

__attribute__((target("avx2"))) size_t GreyAlphaAvx2(const uint8_t* in, uint32_t* out, uint32_t* alpha,
                                                     size_t from, size_t count, bool stream) {
  const __m256i low = _mm256_set1_epi32(0xFF);
  size_t i = from;
  for (; i + 8 <= count; i += 8) {
    __m256i pairs = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 2)));
    __m256i opacity = _mm256_slli_epi32(_mm256_srli_epi32(pairs, 8), 24);
    __m256i pixels = _mm256_or_si256(opacity, GreyWordsAvx2(_mm256_and_si256(pairs, low)));
    Store(out + i, pixels, stream);
    if (alpha != nullptr) Store(alpha + i, AlphaWordsAvx2(pixels), stream);
  }
  return i;
}

__attribute__((target("avx2"))) size_t IndexAvx2(const uint8_t* in, uint32_t* out, const uint32_t* table,
                                                 size_t from, size_t count, bool stream) {
  size_t i = from;
  for (; i + 8 <= count; i += 8) {
    __m256i indices = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i)));
    Store(out + i, _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), indices, 4), stream);
  }
  return i;
}

#else
// Without x86 intrinsics only the one-by-one forms run; these stand in for the wide forms.
bool HasAvx2() { return false; }
Span Plan(Stores, size_t, const uint32_t*, const uint32_t* = nullptr) { return {}; }
size_t RgbAvx2(const uint8_t*, uint32_t*, size_t from, size_t, bool) { return from; }
size_t BgrAvx2(const uint8_t*, uint32_t*, size_t from, size_t, bool) { return from; }
size_t RgbaAvx2(const uint8_t*, uint32_t*, uint32_t*, size_t from, size_t, bool) { return from; }
size_t GreyAvx2(const uint8_t*, uint32_t*, size_t from, size_t, bool) { return from; }
size_t GreyAlphaAvx2(const uint8_t*, uint32_t*, uint32_t*, size_t from, size_t, bool) { return from; }
size_t IndexAvx2(const uint8_t*, uint32_t*, const uint32_t*, size_t from, size_t, bool) { return from; }
#endif

// Runs the wide form over the bulk of a row where the processor has AVX2, the one-by-one form over the
// rest (all of it elsewhere).
template <typename Wide, typename Narrow>
void Convert(Stores stores, size_t count, const uint32_t* out, const uint32_t* alpha, Wide wide, Narrow narrow) {
  if (!HasAvx2()) {
    narrow(0, count);
    return;
  }
  Span span = Plan(stores, count, out, alpha);
  narrow(0, span.first);
  size_t done = wide(span.first, span.stream);
  narrow(done, count);
}

}  // namespace

void FinishStores(Stores stores) {
#ifdef MORV_PIXEL_ROWS_AVX2
  if (stores == Stores::Streaming) _mm_sfence();
#endif
}

void FromRgb(const uint8_t* in, uint32_t* out, size_t count, Stores stores) {
  Convert(stores, count, out, nullptr,
          [&](size_t from, bool stream) { return RgbAvx2(in, out, from, count, stream); },
          [&](size_t from, size_t to) { RgbPixels(in, out, from, to); });
}

void FromBgr(const uint8_t* in, uint32_t* out, size_t count, Stores stores) {
  Convert(stores, count, out, nullptr,
          [&](size_t from, bool stream) { return BgrAvx2(in, out, from, count, stream); },
          [&](size_t from, size_t to) { BgrPixels(in, out, from, to); });
}

void FromRgba(const uint8_t* in, uint32_t* out, uint32_t* alpha, size_t count, Stores stores) {
  Convert(stores, count, out, alpha,
          [&](size_t from, bool stream) { return RgbaAvx2(in, out, alpha, from, count, stream); },
          [&](size_t from, size_t to) { RgbaPixels(in, out, alpha, from, to); });
}

void FromGrey(const uint8_t* in, uint32_t* out, size_t count, Stores stores) {
  Convert(stores, count, out, nullptr,
          [&](size_t from, bool stream) { return GreyAvx2(in, out, from, count, stream); },
          [&](size_t from, size_t to) { GreyPixels(in, out, from, to); });
}

void FromGreyAlpha(const uint8_t* in, uint32_t* out, uint32_t* alpha, size_t count, Stores stores) {
  Convert(stores, count, out, alpha,
          [&](size_t from, bool stream) { return GreyAlphaAvx2(in, out, alpha, from, count, stream); },
          [&](size_t from, size_t to) { GreyAlphaPixels(in, out, alpha, from, to); });
}

void FromIndices(const uint8_t* in, uint32_t* out, size_t count, const uint32_t* table, Stores stores) {
  Convert(stores, count, out, nullptr,
          [&](size_t from, bool stream) { return IndexAvx2(in, out, table, from, count, stream); },
          [&](size_t from, size_t to) { IndexPixels(in, out, table, from, to); });
}

}  // namespace graphics::pixel_rows
