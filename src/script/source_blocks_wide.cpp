// ClassifyBlock with 32-byte registers, for processors that have AVX2: the same masks and blanked bytes
// from half as many steps. Chosen at run time (WideBlocksAvailable), so the program still runs on every
// x86-64 processor; so is the form on 64-byte registers (WholeBlocksAvailable), which is inline in the
// header.
#include "script/source_blocks.h"

#if defined(MORV_WIDE_SOURCE_BLOCKS)
#include <immintrin.h>

namespace script::source {

namespace {

// The helpers carry the target themselves: lambdas would not inherit it.
__attribute__((target("avx2"))) inline __m256i Is(__m256i bytes, char c) {
  return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

// Bytes from `low` to `high` (both below 0x80; bytes from 0x80 on compare as negative).
__attribute__((target("avx2"))) inline __m256i Within(__m256i bytes, char low, char high) {
  return _mm256_and_si256(_mm256_cmpgt_epi8(bytes, _mm256_set1_epi8(static_cast<char>(low - 1))),
                          _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(high + 1)), bytes));
}

__attribute__((target("avx2"))) inline uint64_t Bits(__m256i low, __m256i high) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(low))) |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

__attribute__((target("avx2"))) inline __m256i Breaks(__m256i x) {
  return _mm256_or_si256(_mm256_or_si256(Is(x, '\t'), Is(x, '\n')), Is(x, '\r'));
}

__attribute__((target("avx2"))) inline __m256i SecondSign(__m256i x) {
  return _mm256_or_si256(_mm256_or_si256(Is(x, '%'), Is(x, '*')), Within(x, '<', '>'));
}

// The delimiters " \"+-*=/()?^|&!%[]><;:{}" without the quote and the slash (the blanks are added apart).
__attribute__((target("avx2"))) inline __m256i Delimiter(__m256i x) {
  return _mm256_or_si256(
      _mm256_or_si256(_mm256_or_si256(Is(x, '!'), Within(x, '%', '&')), _mm256_or_si256(Within(x, '(', '+'), Is(x, '-'))),
      _mm256_or_si256(_mm256_or_si256(Within(x, ':', '?'), Is(x, '[')),
                      _mm256_or_si256(Within(x, ']', '^'), Within(x, '{', '}'))));
}

__attribute__((target("avx2"))) inline uint64_t Of(__m256i low, __m256i high, char c) {
  return Bits(Is(low, c), Is(high, c));
}

}  // namespace

__attribute__((target("avx2"))) void ClassifyBlockWide(const char* bytes, SourceBlock& block) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
  block.quote = Of(low, high, '"');
  block.slash = Of(low, high, '/');
  block.high = Bits(low, high);  // the top bit of each byte
  block.newline = Of(low, high, '\n');
  const __m256i lowBreaks = Breaks(low);
  const __m256i highBreaks = Breaks(high);
  block.breaks = Bits(lowBreaks, highBreaks);
  block.blank = block.breaks | Of(low, high, ' ');
  block.boundary = block.blank | Bits(Delimiter(low), Delimiter(high));
  block.openParen = Of(low, high, '(');
  block.closeParen = Of(low, high, ')');
  block.openBrace = Of(low, high, '{');
  block.closeBrace = Of(low, high, '}');
  block.openBracket = Of(low, high, '[');
  block.closeBracket = Of(low, high, ']');
  block.secondSign = Bits(SecondSign(low), SecondSign(high));
  block.sign = block.secondSign | Bits(_mm256_or_si256(Is(low, '+'), Is(low, '-')),
                                       _mm256_or_si256(Is(high, '+'), Is(high, '-')));
  const __m256i blanks = _mm256_set1_epi8(' ');
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(&block.blanked[0]),
                      _mm256_or_si256(_mm256_andnot_si256(lowBreaks, low), _mm256_and_si256(lowBreaks, blanks)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(&block.blanked[2]),
                      _mm256_or_si256(_mm256_andnot_si256(highBreaks, high), _mm256_and_si256(highBreaks, blanks)));
}

bool WideBlocksAvailable() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

bool WholeBlocksAvailable() {
  static const bool available = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f") &&
                                __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                                __builtin_cpu_supports("popcnt");
  return available;
}

}  // namespace script::source

#endif
