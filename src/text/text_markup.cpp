/*
 * Story-text stepping built on CharacterLength, which the other three functions use so that no
 * double-byte character is ever split: StripMarkup copies text without its tags, MarkupTagLength
 * measures one tag, and ParseMarkupCount reads a tag's count.
 */
#include "text/text_markup.h"

#include <algorithm>
#include <climits>

#include "platform/codepage.h"
#include "platform/saturate.h"

namespace text {

size_t CharacterLength(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  if (platform::IsLeadByte(static_cast<uint8_t>(text[at])) && at + 1 < text.size()) return 2;
  return 1;
}

std::string StripMarkup(std::string_view text, size_t limit) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    // Example: "ab@m(3)cd" gives "abcd"; an "@" followed by any other byte is copied as text.
    if (text[at] == '@' && at + 1 < text.size() && (text[at + 1] == 'm' || text[at + 1] == 'r')) {
      at += 2;
      // The body is skipped by whole characters, so a trail byte equal to ")" does not end the
      // tag.
      if (at < text.size() && text[at] == '(') {
        while (at < text.size() && text[at] != ')') at += CharacterLength(text, at);
        if (at < text.size()) ++at;  // the ")"
      }
      continue;
    }
    size_t length = CharacterLength(text, at);
    // A character that does not fit ends the copy; nothing after it is copied, even if it would
    // fit.
    if (out.size() + length > limit) break;
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

size_t MarkupTagLength(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    char byte = text[at];
    if (byte == '\r' || byte == '\n') return at;
    if (byte == ')') return at + 1;
    at += CharacterLength(text, at);
  }
  return text.size();
}

int32_t ParseMarkupCount(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int base = 10;
  if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    base = 16;
    at += 2;
  } else if (at < text.size() && text[at] == '0') {
    base = 8;
  }
  int64_t value = 0;
  for (; at < text.size(); ++at) {
    char c = text[at];
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    if (digit >= base) break;
    // Capping at INT32_MAX + 1 keeps the arithmetic inside 64 bits and lets "-2147483648" come out
    // exact; larger positive values saturate to INT32_MAX.
    value = std::min<int64_t>(value * base + digit, int64_t{INT32_MAX} + 1);
  }
  if (negative) value = -value;
  return platform::SaturateToInt32(value);
}

}  // namespace text
