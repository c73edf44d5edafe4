// Character-level helpers shared by the source checks and the script compiler: delimiters, double-byte
// characters, and the extent of string literals, groups and words in script source text.
//
// Text is read byte by byte; a lead byte of the edition's code page always takes the next byte with it, so
// the second byte of a double-byte character is never taken for a delimiter. Every helper stops at the end
// of the text: an unclosed literal or group runs to the end and nothing reads past it.
//
// The checks and the compiler look at every byte of a script, often several times, so the per-byte tests
// are one lookup in a table of byte classes made once per compilation for the code page in use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/codepage.h"

namespace script::source {

// The classes of the 256 byte values in one code page, and the scanning helpers built on them.
class ByteClasses {
 public:
  // Classes for the code page; the default is the edition's current code page.
  explicit ByteClasses(platform::CodePage codePage = platform::CurrentCodePage());

  // The blank, the double quote and + - * = / ( ) ? ^ | & ! % [ ] > < ; : { }.
  bool IsDelimiter(uint8_t byte) const { return (bits[byte] & Delimiter) != 0; }
  // A lead byte of a double-byte character.
  bool IsLeadByte(uint8_t byte) const { return (bits[byte] & Lead) != 0; }

  // Bytes taken by the character at `index`: 2 for a lead byte that has a following byte, else 1.
  size_t CharLength(std::string_view text, size_t index) const {
    return index + 1 < text.size() && IsLeadByte(static_cast<uint8_t>(text[index])) ? 2 : 1;
  }

  // `index` is at a double quote: the index after the closing quote, or the text's size when it is missing.
  size_t LiteralEnd(std::string_view text, size_t index) const {
    size_t i = index + 1;
    while (i < text.size()) {
      if (text[i] == '"') return i + 1;
      i += CharLength(text, i);
    }
    return text.size();
  }

  // `index` is at `open`: the index after the matching `close`, or the text's size when there is none.
  // Literals inside the group do not count.
  size_t GroupEnd(std::string_view text, size_t index, char open, char close) const {
    int64_t depth = 0;
    size_t i = index;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '"') {
        i = LiteralEnd(text, i);
        continue;
      }
      if (c == open) {
        ++depth;
      } else if (c == close) {
        if (--depth == 0) return i + 1;
      }
      i += CharLength(text, i);
    }
    return text.size();
  }

  // The index of the next delimiter at or after `index` (or the text's size).
  size_t WordEnd(std::string_view text, size_t index) const {
    size_t i = index;
    while (i < text.size() && !IsDelimiter(static_cast<uint8_t>(text[i]))) i += CharLength(text, i);
    return i < text.size() ? i : text.size();
  }

 private:
  static constexpr uint8_t Delimiter = 1;
  static constexpr uint8_t Lead = 2;
  std::array<uint8_t, 256> bits{};
};

inline bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// The names of the variable tables and named strings, as the compiler recognises them.
bool IsFlagTableName(std::string_view word);    // "Flag", "GlobalFlag"
bool IsStringTableName(std::string_view word);  // "String", "GlobalString"
bool IsNamedStringName(std::string_view word);  // "主人公", "tempglobalstring", "汎用文字変数" (edition bytes)

}  // namespace script::source
