// Script source text classified 64 bytes at a time, one bit per byte (bit k for the byte at k), for the one
// pass that checks and normalises it: blanks, brackets, calculation signs, delimiters, double quotes and
// slashes (literals and comments), bytes from 0x80 on (double-byte characters), and the bytes with tab,
// carriage return and line feed made blanks.
//
// Built on SSE2 where the processor has it (every x86-64 one), with forms on AVX2 and on AVX-512BW chosen at
// run time where the processor has those too; elsewhere nothing is declared here and the pass reads every
// byte on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace script::source {

#if defined(__SSE2__)
struct SourceBlock {
  uint64_t quote = 0;
  uint64_t slash = 0;
  uint64_t high = 0;          // bytes from 0x80 on
  uint64_t newline = 0;       // line feed
  uint64_t breaks = 0;        // tab, carriage return, line feed
  uint64_t blank = 0;         // blank, tab, carriage return, line feed
  uint64_t boundary = 0;      // blanks and delimiters other than the quote and the slash: a word ends before each
  uint64_t openParen = 0;
  uint64_t closeParen = 0;
  uint64_t openBrace = 0;
  uint64_t closeBrace = 0;
  uint64_t openBracket = 0;
  uint64_t closeBracket = 0;
  uint64_t sign = 0;          // % * + - < = >
  uint64_t secondSign = 0;    // % * < = >: signs that may not follow a calculation sign
  __m128i blanked[4];         // the 64 bytes with tab, carriage return and line feed as blanks
};

namespace block_detail {

inline __m128i Is(__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); }

// Bytes from `low` to `high` (both below 0x80).
inline __m128i Within(__m128i bytes, char low, char high) {
  return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                       _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(high + 1))));
}

inline uint64_t Bits(__m128i lanes, int chunk) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(lanes))) << (16 * chunk);
}

}  // namespace block_detail

// Classifies the 64 bytes from `bytes` (all of them must be readable). One kind of byte at a time over the
// four 16-byte parts, so that each mask is put together in a register.
inline void ClassifyBlock(const char* bytes, SourceBlock& block) {
  using namespace block_detail;
  __m128i v[4];
  for (int chunk = 0; chunk < 4; ++chunk) {
    v[chunk] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * chunk));
  }
  // The mask of the bytes for which `test` gives all ones.
  const auto mask = [&v](auto test) {
    return Bits(test(v[0]), 0) | Bits(test(v[1]), 1) | Bits(test(v[2]), 2) | Bits(test(v[3]), 3);
  };
  const auto breaks = [](__m128i x) { return _mm_or_si128(_mm_or_si128(Is(x, '\t'), Is(x, '\n')), Is(x, '\r')); };
  const auto secondSign = [](__m128i x) { return _mm_or_si128(_mm_or_si128(Is(x, '%'), Is(x, '*')), Within(x, '<', '>')); };
  block.quote = mask([](__m128i x) { return Is(x, '"'); });
  block.slash = mask([](__m128i x) { return Is(x, '/'); });
  block.high = mask([](__m128i x) { return x; });  // the top bit of each byte
  block.newline = mask([](__m128i x) { return Is(x, '\n'); });
  block.breaks = mask(breaks);
  block.blank = block.breaks | mask([](__m128i x) { return Is(x, ' '); });
  // The delimiters " \"+-*=/()?^|&!%[]><;:{}" without the quote and the slash, and the blanks.
  block.boundary = block.blank | mask([](__m128i x) {
    return _mm_or_si128(
        _mm_or_si128(_mm_or_si128(Is(x, '!'), Within(x, '%', '&')), _mm_or_si128(Within(x, '(', '+'), Is(x, '-'))),
        _mm_or_si128(_mm_or_si128(Within(x, ':', '?'), Is(x, '[')), _mm_or_si128(Within(x, ']', '^'), Within(x, '{', '}'))));
  });
  block.openParen = mask([](__m128i x) { return Is(x, '('); });
  block.closeParen = mask([](__m128i x) { return Is(x, ')'); });
  block.openBrace = mask([](__m128i x) { return Is(x, '{'); });
  block.closeBrace = mask([](__m128i x) { return Is(x, '}'); });
  block.openBracket = mask([](__m128i x) { return Is(x, '['); });
  block.closeBracket = mask([](__m128i x) { return Is(x, ']'); });
  block.secondSign = mask(secondSign);
  block.sign = block.secondSign | mask([](__m128i x) { return _mm_or_si128(Is(x, '+'), Is(x, '-')); });
  for (int chunk = 0; chunk < 4; ++chunk) {
    const __m128i lineBreaks = breaks(v[chunk]);
    block.blanked[chunk] =
        _mm_or_si128(_mm_andnot_si128(lineBreaks, v[chunk]), _mm_and_si128(lineBreaks, _mm_set1_epi8(' ')));
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MORV_WIDE_SOURCE_BLOCKS 1
// ClassifyBlock with AVX2 (source_blocks_wide.cpp): the same block from half as many steps. Call it only
// where WideBlocksAvailable.
void ClassifyBlockWide(const char* bytes, SourceBlock& block);
// Whether the processor has AVX2, so that ClassifyBlockWide may be called.
bool WideBlocksAvailable();

// The instruction sets that ClassifyBlockWhole and code built to inline it may use.
#define MORV_WHOLE_SOURCE_BLOCKS_TARGET "avx512bw,avx512f,bmi,bmi2,popcnt"

namespace block_detail {

// 64 bytes of `c`. The value passes through an empty asm, so that the compiler sees it as unknown: in a loop
// it is then made once, before the loop, and kept in a register, where the compiler would otherwise make it
// again from an integer register before every comparison, on the port that the comparisons themselves need.
__attribute__((target(MORV_WHOLE_SOURCE_BLOCKS_TARGET))) inline __m512i Splat(char c) {
  __m512i bytes = _mm512_set1_epi8(c);
  __asm__("" : "+v"(bytes));
  return bytes;
}

// For ClassifyBlockWhole; the helpers carry the target themselves, as lambdas would not inherit it.
// The mask of the bytes equal to `c`.
__attribute__((target(MORV_WHOLE_SOURCE_BLOCKS_TARGET))) inline uint64_t Is(__m512i bytes, char c) {
  return _mm512_cmpeq_epi8_mask(bytes, Splat(c));
}

// The mask of the bytes from `low` to `high` (both below 0x80): one unsigned comparison after taking `low` off.
__attribute__((target(MORV_WHOLE_SOURCE_BLOCKS_TARGET))) inline uint64_t Within(__m512i bytes, char low, char high) {
  return _mm512_cmple_epu8_mask(_mm512_sub_epi8(bytes, Splat(low)),
                                Splat(static_cast<char>(high - low)));
}

// The places of `where` at which the byte at that place among the 64 bytes from `bytes` is `c`.
__attribute__((target(MORV_WHOLE_SOURCE_BLOCKS_TARGET))) inline uint64_t IsWhere(uint64_t where, const char* bytes,
                                                                                 char c) {
  return _mm512_mask_cmpeq_epi8_mask(where, _mm512_loadu_si512(bytes), Splat(c));
}

}  // namespace block_detail

// ClassifyBlock with 64-byte registers (AVX-512BW): the whole block in one register, each mask from one or
// two comparisons. Call it only where WholeBlocksAvailable. Inline, so that code built for the same
// instructions takes it in and keeps its constants in registers from one block to the next.
__attribute__((target(MORV_WHOLE_SOURCE_BLOCKS_TARGET))) inline void ClassifyBlockWhole(const char* bytes,
                                                                                       SourceBlock& block) {
  using namespace block_detail;
  const __m512i x = _mm512_loadu_si512(bytes);
  block.quote = Is(x, '"');
  block.slash = Is(x, '/');
  block.high = _mm512_movepi8_mask(x);  // the top bit of each byte
  block.newline = Is(x, '\n');
  block.breaks = block.newline | Is(x, '\t') | Is(x, '\r');
  block.blank = block.breaks | Is(x, ' ');
  // The delimiters " \"+-*=/()?^|&!%[]><;:{}" without the quote and the slash, and the blanks.
  block.boundary = block.blank | Is(x, '!') | Within(x, '%', '&') | Within(x, '(', '+') | Is(x, '-') |
                   Within(x, ':', '?') | Is(x, '[') | Within(x, ']', '^') | Within(x, '{', '}');
  block.openParen = Is(x, '(');
  block.closeParen = Is(x, ')');
  block.openBrace = Is(x, '{');
  block.closeBrace = Is(x, '}');
  block.openBracket = Is(x, '[');
  block.closeBracket = Is(x, ']');
  block.secondSign = Is(x, '%') | Is(x, '*') | Within(x, '<', '>');
  block.sign = block.secondSign | Is(x, '+') | Is(x, '-');
  _mm512_storeu_si512(block.blanked, _mm512_mask_blend_epi8(block.breaks, x, Splat(' ')));
}

// The places among the 64 bytes from `bytes` where "Flag", "String", "GlobalFlag" or "GlobalString" begins
// (bit k for a name at k), with 64-byte registers: one comparison per byte of each name. 75 bytes from
// `bytes` must be readable. Call it only where WholeBlocksAvailable.
__attribute__((target(MORV_WHOLE_SOURCE_BLOCKS_TARGET))) inline uint64_t TableNamesWhole(const char* bytes) {
  // The places of `where` at which `name` follows `offset` bytes on.
  const auto follows = [bytes](uint64_t where, size_t offset, std::string_view name) {
    for (size_t k = 0; k < name.size(); ++k) where = block_detail::IsWhere(where, bytes + offset + k, name[k]);
    return where;
  };
  const uint64_t global = follows(~uint64_t{0}, 0, "Global");
  return follows(~uint64_t{0}, 0, "Flag") | follows(~uint64_t{0}, 0, "String") | follows(global, 6, "Flag") |
         follows(global, 6, "String");
}

// Writes the `length` bytes from `from` (up to 64) to `to`, those of `breaks` (bit k for the byte at
// from + k) as blanks, with 64-byte registers; reads and writes no byte past them. Call it only where
// WholeBlocksAvailable.
__attribute__((target(MORV_WHOLE_SOURCE_BLOCKS_TARGET))) inline void CopyBlankedWhole(const char* from, uint64_t breaks,
                                                                                      unsigned length, char* to) {
  const uint64_t bytes = length >= 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
  const __m512i text = _mm512_maskz_loadu_epi8(bytes, from);
  _mm512_mask_storeu_epi8(to, bytes, _mm512_mask_blend_epi8(breaks, text, block_detail::Splat(' ')));
}

// Whether the processor has AVX-512BW and the other instructions of MORV_WHOLE_SOURCE_BLOCKS_TARGET, so
// that ClassifyBlockWhole and code built for them may be run.
bool WholeBlocksAvailable();
#endif

// Writes the block's blanked bytes to `to` (64 bytes of room).
inline void StoreBlanked(const SourceBlock& block, char* to) {
  for (int chunk = 0; chunk < 4; ++chunk) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * chunk), block.blanked[chunk]);
  }
}

#endif

}  // namespace script::source
