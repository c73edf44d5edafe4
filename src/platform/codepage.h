// The edition's code page: multi-byte text <-> Unicode, and lead-byte tests.
//
// The engine keeps script text, variables and file names as bytes of the edition's code page (Shift-JIS
// or GB2312). They become UTF-8 only at the platform boundary, and UTF-32 for glyph rendering.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class CodePage { ShiftJis, Gb2312 };

// Chosen once at start-up by the edition; ShiftJis until then.
void SelectCodePage(CodePage codePage);
CodePage CurrentCodePage();

// True when the byte starts a double-byte character in the current code page
// (Shift-JIS 0x81-0x9F and 0xE0-0xFC; GB2312 0x81-0xFE).
bool IsLeadByte(uint8_t byte);
constexpr bool IsLeadByte(CodePage codePage, uint8_t byte) {
  if (codePage == CodePage::Gb2312) return byte >= 0x81 && byte <= 0xFE;
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Conversions; bytes that do not convert become U+FFFD (to Unicode) or "?" (from Unicode).
std::string ToUtf8(std::string_view text);
std::string ToUtf8(CodePage codePage, std::string_view text);
std::string FromUtf8(std::string_view utf8);
std::string FromUtf8(CodePage codePage, std::string_view utf8);
std::u32string ToUtf32(std::string_view text);

}  // namespace platform
