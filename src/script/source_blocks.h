// Script source text classified 64 bytes at a time, one bit per byte (bit k for the byte at k), for the one
// pass that checks and normalises it: blanks, brackets, calculation signs and delimiters, and the bytes with
// tab, carriage return and line feed made blanks. Double quotes, slashes and bytes from 0x80 on (literals,
// comments and double-byte characters) are only marked as stops: the pass reads those byte by byte.
//
// Built on SSE2 where the processor has it (every x86-64 one); elsewhere SourceBlocks is false and the pass
// reads every byte on its own.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace script::source {

#if defined(__SSE2__)
constexpr bool SourceBlocks = true;

struct SourceBlock {
  uint64_t stop = 0;          // double quote, slash, bytes from 0x80 on
  uint64_t blank = 0;         // blank, tab, carriage return, line feed
  uint64_t boundary = 0;      // blanks and delimiters other than the stops: a word ends before each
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

// Classifies the 64 bytes from `bytes` (all of them must be readable).
inline void ClassifyBlock(const char* bytes, SourceBlock& block) {
  using namespace block_detail;
  for (int chunk = 0; chunk < 4; ++chunk) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * chunk));
    const __m128i breaks = _mm_or_si128(_mm_or_si128(Is(v, '\t'), Is(v, '\n')), Is(v, '\r'));
    const __m128i blank = _mm_or_si128(breaks, Is(v, ' '));
    const __m128i openParen = Is(v, '(');
    const __m128i closeParen = Is(v, ')');
    const __m128i openBrace = Is(v, '{');
    const __m128i closeBrace = Is(v, '}');
    const __m128i openBracket = Is(v, '[');
    const __m128i secondSign = _mm_or_si128(_mm_or_si128(Is(v, '%'), Is(v, '*')), Within(v, '<', '>'));
    const __m128i sign = _mm_or_si128(secondSign, _mm_or_si128(Is(v, '+'), Is(v, '-')));
    // The delimiters " \"+-*=/()?^|&!%[]><;:{}" without the blank, the quote and the slash.
    const __m128i delimiter = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(Is(v, '!'), Within(v, '%', '&')), _mm_or_si128(Within(v, '(', '+'), Is(v, '-'))),
        _mm_or_si128(_mm_or_si128(Within(v, ':', '?'), openBracket),
                     _mm_or_si128(Within(v, ']', '^'), Within(v, '{', '}'))));
    const __m128i stop = _mm_or_si128(Is(v, '"'), Is(v, '/'));
    const auto set = [chunk](uint64_t& bits, __m128i lanes) {
      bits = chunk == 0 ? Bits(lanes, 0) : bits | Bits(lanes, chunk);
    };
    set(block.stop, _mm_or_si128(stop, v));  // the top bit of each byte: 0x80 and up
    set(block.blank, blank);
    set(block.boundary, _mm_or_si128(blank, delimiter));
    set(block.openParen, openParen);
    set(block.closeParen, closeParen);
    set(block.openBrace, openBrace);
    set(block.closeBrace, closeBrace);
    set(block.openBracket, openBracket);
    set(block.closeBracket, Is(v, ']'));
    set(block.sign, sign);
    set(block.secondSign, secondSign);
    block.blanked[chunk] = _mm_or_si128(_mm_andnot_si128(breaks, v), _mm_and_si128(breaks, _mm_set1_epi8(' ')));
  }
}

// Writes the block's blanked bytes to `to` (64 bytes of room).
inline void StoreBlanked(const SourceBlock& block, char* to) {
  for (int chunk = 0; chunk < 4; ++chunk) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * chunk), block.blanked[chunk]);
  }
}
#else
constexpr bool SourceBlocks = true;
#endif

}  // namespace script::source
