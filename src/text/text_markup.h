// Story-text bytes and their markup: stepping over characters of the edition's code page, and the tags
// "@r(n,ruby)" (ruby over the last n cells) and "@m(n)" (the next n characters on one line).
//
// Every function reads only inside the text it is given: a lead byte at the very end of a text is one
// byte on its own, and a tag that is never closed ends with the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// Bytes of the character at `at`: 2 for a lead byte followed by another byte, else 1; 0 at or past the end.
size_t CharacterLength(std::string_view text, size_t at);

// The text with the markup left out, at most `limit` bytes: wherever "@m" or "@r" stand the two bytes are
// dropped, and when "(" follows, everything up to and including the next ")" too. Double-byte characters
// are stepped over and copied whole; one that would cross the limit is not copied.
std::string StripMarkup(std::string_view text, size_t limit);

// Length of a tag that begins at the start of the text ("@r(" or "@m(" and what follows): up to and
// including the first ")" (double-byte characters stepped over whole), or up to just before a CR or LF
// byte that comes first, or to the end of the text.
size_t MarkupTagLength(std::string_view text);

// A count as tags write it: optional blanks, an optional sign, then hexadecimal after "0x", octal after a
// leading 0, decimal otherwise, up to the first byte that is not a digit; 0 when there is none. Values
// beyond 32 bits saturate.
int32_t ParseMarkupCount(std::string_view text);

}  // namespace text
