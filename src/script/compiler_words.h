// The script compiler's reading of normalised source text at the level of bytes and words: what each byte
// starts, the names of the variable tables, numbers, and the tokens of an expression. Private to the
// compiler (src/script/compiler_*.cpp); inline because the statement and expression scanners call these
// helpers for nearly every byte or word of a script.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "script/script_number.h"
#include "script/source_text.h"

namespace script::compiler {

using source::IsDigit;

// Readable bytes after the normalised text: short words are copied this many bytes at a time, and numbers
// and table names are read a word at a time, past the text's end.
constexpr size_t TextSlack = 16;

// A token of an expression: a view into the source text, or, after a sign was joined to the number that
// follows it, that sign and the number's view.
struct Token {
  std::string_view text;
  char sign = 0;  // '+' or '-' joined in front of `text`; 0 for a plain token

  char First() const { return sign != 0 ? sign : text[0]; }
  bool Is(std::string_view word) const { return sign == 0 && text == word; }
};

// Code of an expression, emitted in place at the end of the compiler's code (from `start` on), and the
// record that holds its value.
struct Expression {
  size_t start = 0;
  int32_t result = -1;
};

// The result records of an argument list: a range of the compiler's result stack.
struct ResultRange {
  size_t start = 0;
  size_t end = 0;
  size_t size() const { return end - start; }
};

inline bool IsSignToken(const Token& token) {
  if (token.sign != 0 || token.text.size() != 1) return false;
  switch (token.text[0]) {
    case '<': case '>': case '=': case '*': case '/': case '+': case '-': case '%': case '&': case '|': case '^':
      return true;
    default:
      return false;
  }
}

inline bool IsPlusOrMinus(const Token& token) { return token.Is("+") || token.Is("-"); }

inline bool StartsWithDigit(std::string_view token) {
  return !token.empty() && IsDigit(static_cast<uint8_t>(token[0]));
}

// A single-character token of its own in an expression.
inline bool IsOperatorCharacter(char c) {
  switch (c) {
    case '+': case '-': case '<': case '>': case '=': case '*': case '/': case ')': case '^': case '%':
      return true;
    default:
      return false;
  }
}

// A calculation sign that the right-hand side of an assignment passes over.
inline bool IsRightHandSideSign(char c) {
  switch (c) {
    case '%': case '*': case '+': case '-': case '/': case '<': case '=': case '>': case '^':
      return true;
    default:
      return false;
  }
}

// The text inside a group: without its opening character and, when present, its closing one.
inline std::string_view GroupInside(std::string_view group, char close) {
  if (group.empty()) return group;
  group.remove_prefix(1);
  if (!group.empty() && group.back() == close) group.remove_suffix(1);
  return group;
}

// What a byte of normalised text starts, for the statement and right-hand-side scanners.
enum class TextByte : uint8_t {
  Word,        // a byte of a word (letters, "," "." "_" and the like)
  Lead,        // a lead byte: a double-byte character of a word
  Digit,
  Blank,
  Quote,
  OpenParen,
  OpenBracket,
  Brace,       // "{" or "}"
  Separator,   // ":" or ";"
  Equals,
  Sign,        // % * + - / < > ^
  Comma,       // a word byte at statement level; it ends a right-hand side
  Other,       // ) ] ? | & !
};

inline bool IsWordByte(TextByte kind) {
  return kind == TextByte::Word || kind == TextByte::Lead || kind == TextByte::Digit || kind == TextByte::Comma;
}

constexpr std::array<TextByte, 256> TextBytes(const source::ByteClasses& classes) {
  std::array<TextByte, 256> kinds{};
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<uint8_t>(byte);
    kinds[b] = classes.IsLeadByte(b) ? TextByte::Lead : classes.IsDelimiter(b) ? TextByte::Other : TextByte::Word;
  }
  for (char c = '0'; c <= '9'; ++c) kinds[static_cast<uint8_t>(c)] = TextByte::Digit;
  for (const char c : std::string_view("%*+-/<>^")) kinds[static_cast<uint8_t>(c)] = TextByte::Sign;
  kinds[' '] = TextByte::Blank;
  kinds['"'] = TextByte::Quote;
  kinds['('] = TextByte::OpenParen;
  kinds['['] = TextByte::OpenBracket;
  kinds['{'] = kinds['}'] = TextByte::Brace;
  kinds[':'] = kinds[';'] = TextByte::Separator;
  kinds['='] = TextByte::Equals;
  kinds[','] = TextByte::Comma;
  return kinds;
}

// The byte kinds of each code page, made when the program is compiled.
inline constexpr std::array<TextByte, 256> ShiftJisTextBytes = TextBytes(source::ShiftJisClasses);
inline constexpr std::array<TextByte, 256> Gb2312TextBytes = TextBytes(source::Gb2312Classes);

// The names of the variable tables, as TableNameAt finds them.
enum class TableName : uint8_t { None, Flag, String, GlobalFlag, GlobalString };

constexpr size_t TableNameLength(TableName name) {
  switch (name) {
    case TableName::Flag: return 4;
    case TableName::String: return 6;
    case TableName::GlobalFlag: return 10;
    case TableName::GlobalString: return 12;
    default: return 0;
  }
}

// "Flag", "String", "GlobalFlag" or "GlobalString" as a whole word (a delimiter after it) at `at`, found
// without looking for the word's end first. Reads up to 13 bytes from `at` (the text's slack has room).
inline TableName TableNameAt(const char* at, const source::ByteClasses& classes) {
  TableName name = TableName::None;
  if (std::memcmp(at, "Flag", 4) == 0) {
    name = TableName::Flag;
  } else if (std::memcmp(at, "String", 6) == 0) {
    name = TableName::String;
  } else if (std::memcmp(at, "GlobalFl", 8) == 0 && at[8] == 'a' && at[9] == 'g') {
    name = TableName::GlobalFlag;
  } else if (std::memcmp(at, "GlobalSt", 8) == 0 && std::memcmp(at + 8, "ring", 4) == 0) {
    name = TableName::GlobalString;
  } else {
    return TableName::None;
  }
  return classes.IsDelimiter(static_cast<uint8_t>(at[TableNameLength(name)])) ? name : TableName::None;
}

// A number token as ParseScriptNumber reads it, without the general reader for plain decimals.
inline int32_t NumberValue(std::string_view token) {
  if (token.size() <= 9 && token[0] >= '1' && token[0] <= '9') {
    int32_t value = 0;
    for (const char c : token) {
      if (!IsDigit(static_cast<uint8_t>(c))) break;  // what follows the digits is ignored
      value = value * 10 + (c - '0');
    }
    return value;
  }
  return ParseScriptNumber(token);
}

// The digits from `at` (before `end`, the text's end) read as a decimal number, and their end, which
// `digitsEnd` receives. True when `value` is what NumberValue makes of a word that begins with them: a
// first digit other than 0 and at most nine digits; otherwise NumberValue must read the word.
// Up to seven digits are found and read eight bytes at a time, without a branch per digit: reads eight
// bytes from `at` (at <= end; the text's slack has room).
inline bool ReadDecimal(const char* bytes, size_t at, size_t end, size_t& digitsEnd, int32_t& value) {
  uint64_t word = 0;
  std::memcpy(&word, bytes + at, 8);
  // A byte's top bit is set here when it is no digit: it is 0x80 or above, below '0' (the subtraction
  // borrows) or above '9' (the addition reaches 0x80). Carries and borrows only run towards later bytes,
  // so the first byte so marked is the first that is no digit.
  constexpr uint64_t Ones = 0x0101010101010101u;
  const uint64_t digitValues = word - '0' * Ones;
  const uint64_t notDigits = (word | (word + (0x80 - '9' - 1) * Ones) | digitValues) & (0x80 * Ones);
  if (notDigits != 0) {
    const size_t count = std::min<size_t>(static_cast<size_t>(std::countr_zero(notDigits)) / 8, end - at);
    digitsEnd = at + count;
    if (count == 0) {
      value = 0;
      return false;
    }
    // The digits moved to the top bytes, zeros before them, then pairs, fours and eights of digits
    // joined: the value of at most seven digits.
    uint64_t number = digitValues << (64 - 8 * count);
    number = (number * 10 + (number >> 8)) & 0x00FF00FF00FF00FFu;
    number = (number * 100 + (number >> 16)) & 0x0000FFFF0000FFFFu;
    number = (number * 10000 + (number >> 32)) & 0xFFFFFFFFu;
    value = static_cast<int32_t>(number);
    return bytes[at] != '0';
  }
  uint32_t sum = 0;
  size_t k = at;
  while (k < end) {
    const uint32_t digit = static_cast<uint8_t>(bytes[k]) - static_cast<uint32_t>('0');
    if (digit > 9) break;
    sum = sum * 10 + digit;  // wraps harmlessly past nine digits, which are not taken
    ++k;
  }
  digitsEnd = k;
  value = static_cast<int32_t>(sum);
  return k > at && k - at <= 9 && bytes[at] != '0';
}

}  // namespace script::compiler
