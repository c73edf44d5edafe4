// Double-byte aware scans of code-page text: a byte search, delimited fields and command-line words.
//
// Text is bytes of the edition's code page. A byte for which platform::IsLeadByte is true starts a
// two-byte character that every scan here steps over whole, so its trail byte is never taken for a
// delimiter, a blank or a quote. A lead byte that is the last byte of the text stands alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// Offset of the first single-byte character equal to byte, or std::string_view::npos.
size_t FindCharDbcs(std::string_view text, char byte);

// The field of the given index (0-based) among the fields that delimiter separates.
// Returns the field's length + 1, or 0 when there is no such field (a text that ends right after a
// delimiter has no field there; two delimiters in a row make an empty field, result 1). A text whose
// data() is null is no text: 0. A negative index counts as 0. The field goes into *field when given.
int GetDelimitedField(std::string_view text, std::string* field, char delimiter, int index);

// Words of a command line: blanks (only the byte 0x20) separate words outside double quotes; a
// double-quote byte toggles the quoted state and is never part of the word. Words count from 1.
//
// When buffer is given (and bufferSize > 0) word number index is stored there with a terminating zero,
// cut to bufferSize - 1 bytes (never between the two bytes of a character), and the result is the count
// of bytes stored including the zero (1 when there is no such word). Without a buffer the result is 0.
// The number of words goes into *count when given. A command line whose data() is null gives -1.
int GetCommandWord(std::string_view commandLine, int index, char* buffer, size_t bufferSize, int* count);

}  // namespace core
