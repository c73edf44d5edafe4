// Character-level helpers shared by the source checks and the script compiler: delimiters, double-byte
// characters, and the extent of string literals, groups and words in script source text.
//
// Text is read byte by byte; a lead byte of the edition's code page always takes the next byte with it, so
// the second byte of a double-byte character is never taken for a delimiter. Every helper stops at the end
// of the text: an unclosed literal or group runs to the end and nothing reads past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace script::source {

// The blank, the double quote and + - * = / ( ) ? ^ | & ! % [ ] > < ; : { }.
bool IsDelimiter(uint8_t byte);
bool IsDigit(uint8_t byte);

// Bytes taken by the character at `index`: 2 for a lead byte that has a following byte, else 1.
size_t CharLength(std::string_view text, size_t index);

// `index` is at a double quote: the index after the closing quote, or the text's size when it is missing.
size_t LiteralEnd(std::string_view text, size_t index);

// `index` is at `open`: the index after the matching `close`, or the text's size when there is none.
// Literals inside the group do not count.
size_t GroupEnd(std::string_view text, size_t index, char open, char close);

// The index of the next delimiter at or after `index` (or the text's size).
size_t WordEnd(std::string_view text, size_t index);

// The names of the variable tables and named strings, as the compiler recognises them.
bool IsFlagTableName(std::string_view word);    // "Flag", "GlobalFlag"
bool IsStringTableName(std::string_view word);  // "String", "GlobalString"
bool IsNamedStringName(std::string_view word);  // "主人公", "tempglobalstring", "汎用文字変数" (edition bytes)

}  // namespace script::source
