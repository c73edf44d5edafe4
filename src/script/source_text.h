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
#include <cstring>
#include <string_view>

#include "platform/codepage.h"

namespace script::source {

// The classes of the 256 byte values in one code page, and the scanning helpers built on them.
class ByteClasses {
 public:
  // Classes for the code page; the default is the edition's current code page.
  explicit ByteClasses(platform::CodePage codePage = platform::CurrentCodePage()) : ByteClasses(Made(codePage)) {}
  static constexpr ByteClasses Made(platform::CodePage codePage) {
    ByteClasses made{Unset{}};
    for (const char c : std::string_view(" \"+-*=/()?^|&!%[]><;:{}")) made.bits[static_cast<uint8_t>(c)] |= Delimiter;
    for (int byte = 0; byte < 256; ++byte) {
      if (platform::IsLeadByte(codePage, static_cast<uint8_t>(byte))) made.bits[static_cast<size_t>(byte)] |= Lead;
    }
    return made;
  }

  // The blank, the double quote and + - * = / ( ) ? ^ | & ! % [ ] > < ; : { }.
  constexpr bool IsDelimiter(uint8_t byte) const { return (bits[byte] & Delimiter) != 0; }
  // A lead byte of a double-byte character.
  constexpr bool IsLeadByte(uint8_t byte) const { return (bits[byte] & Lead) != 0; }

  // Bytes taken by the character at `index`: 2 for a lead byte that has a following byte, else 1.
  size_t CharLength(std::string_view text, size_t index) const {
    return index + 1 < text.size() && IsLeadByte(static_cast<uint8_t>(text[index])) ? 2 : 1;
  }

  // `index` is at a double quote: the index after the closing quote, or the text's size when it is missing.
  size_t LiteralEnd(std::string_view text, size_t index) const {
    const char* const bytes = text.data();
    const size_t size = text.size();
    size_t i = index + 1;
    while (i < size) {
      const auto byte = static_cast<uint8_t>(bytes[i]);
      if (byte == '"') return i + 1;
      i += (bits[byte] & Lead) != 0 && i + 1 < size ? 2 : 1;
    }
    return size;
  }

  // `index` is at `open`: the index after the matching `close`, or the text's size when there is none.
  // Literals inside the group do not count.
  size_t GroupEnd(std::string_view text, size_t index, char open, char close) const {
    const char* const bytes = text.data();
    const size_t size = text.size();
    int64_t depth = 0;
    size_t i = index;
    while (i < size) {
      const char c = bytes[i];
      const uint8_t classes = bits[static_cast<uint8_t>(c)];
      if ((classes & (Delimiter | Lead)) == 0) {
        ++i;
        continue;
      }
      if (c == '"') {
        i = LiteralEnd(text, i);
        continue;
      }
      if (c == open) {
        ++depth;
      } else if (c == close) {
        if (--depth == 0) return i + 1;
      }
      i += (classes & Lead) != 0 && i + 1 < size ? 2 : 1;
    }
    return size;
  }

  // The index of the next delimiter at or after `index` (or the text's size).
  size_t WordEnd(std::string_view text, size_t index) const {
    const char* const bytes = text.data();
    const size_t size = text.size();
    size_t i = index;
    while (i < size) {
      const uint8_t classes = bits[static_cast<uint8_t>(bytes[i])];
      if (classes == 0) {
        ++i;
      } else if ((classes & Delimiter) != 0) {
        return i;
      } else {
        i += i + 1 < size ? 2 : 1;  // a lead byte
      }
    }
    return size;
  }

 private:
  struct Unset {};
  constexpr explicit ByteClasses(Unset) {}

  static constexpr uint8_t Delimiter = 1;
  static constexpr uint8_t Lead = 2;
  std::array<uint8_t, 256> bits{};
};

// The classes of each code page, made when the program is compiled.
inline constexpr ByteClasses ShiftJisClasses = ByteClasses::Made(platform::CodePage::ShiftJis);
inline constexpr ByteClasses Gb2312Classes = ByteClasses::Made(platform::CodePage::Gb2312);

// The classes of the edition's current code page.
inline const ByteClasses& CurrentClasses() {
  return platform::CurrentCodePage() == platform::CodePage::Gb2312 ? Gb2312Classes : ShiftJisClasses;
}

inline bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// The names of the variable tables and named strings, as the compiler recognises them.
inline bool IsFlagTableName(std::string_view word) {  // "Flag", "GlobalFlag"
  return (word.size() == 4 && std::memcmp(word.data(), "Flag", 4) == 0) ||
         (word.size() == 10 && std::memcmp(word.data(), "GlobalFlag", 10) == 0);
}
inline bool IsStringTableName(std::string_view word) {  // "String", "GlobalString"
  return (word.size() == 6 && std::memcmp(word.data(), "String", 6) == 0) ||
         (word.size() == 12 && std::memcmp(word.data(), "GlobalString", 12) == 0);
}
bool IsNamedStringName(std::string_view word);

// Whether the word begins with "Flag", "String", "GlobalFlag" or "GlobalString" (a "[" may follow it).
inline bool StartsWithTableName(std::string_view word) {
  const size_t size = word.size();
  const char* bytes = word.data();
  return (size >= 4 && std::memcmp(bytes, "Flag", 4) == 0) || (size >= 6 && std::memcmp(bytes, "String", 6) == 0) ||
         (size >= 10 && std::memcmp(bytes, "GlobalFlag", 10) == 0) ||
         (size >= 12 && std::memcmp(bytes, "GlobalString", 12) == 0);
}  // "主人公", "tempglobalstring", "汎用文字変数" (edition bytes)

}  // namespace script::source
