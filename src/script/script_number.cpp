/*
 * Parses an integer at the start of script text as strtol with base 0 would, clamped to the signed
 * 32-bit range, and reports how many bytes were used.
 */
#include "script/script_number.h"

namespace script {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The digit's value, or 99 when the byte is no digit of any base up to 16.
unsigned DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return 99;
}

}  // namespace

int32_t ParseScriptNumber(std::string_view text, size_t* consumed) {
  if (consumed != nullptr) *consumed = 0;
  size_t pos = 0;
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  unsigned base = 10;
  if (pos < text.size() && text[pos] == '0') {
    base = 8;
    // Hex is chosen only when a hex digit follows the "0x". For "0xg" the x is not read, so the
    // text gives the octal 0 with consumed 1.
    if (pos + 2 < text.size() &&
        (text[pos + 1] == 'x' || text[pos + 1] == 'X') && DigitValue(text[pos + 2]) < 16) {
      base = 16;
      pos += 2;
    }
  }
  // The magnitude may reach 2^31 for a negative number; anything larger saturates.
  const uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
  uint64_t magnitude = 0;
  bool overflow = false;
  size_t digits = 0;
  while (pos < text.size()) {
    const unsigned digit = DigitValue(text[pos]);
    if (digit >= base) break;
    if (!overflow) {
      magnitude = magnitude * base + digit;
      // Past the limit the digits are still consumed but no longer added, so magnitude cannot
      // wrap: "-2147483649" gives INT32_MIN.
      if (magnitude > limit) overflow = true;
    }
    ++digits;
    ++pos;
  }
  // Without digits, consumed stays 0 even when blanks or a sign were skipped.
  if (digits == 0) return 0;
  if (consumed != nullptr) *consumed = pos;
  if (overflow) return negative ? INT32_MIN : INT32_MAX;
  // Negating in unsigned arithmetic turns a magnitude of 2^31 into INT32_MIN without signed
  // overflow.
  if (negative) return static_cast<int32_t>(0u - static_cast<uint32_t>(magnitude));
  return static_cast<int32_t>(magnitude);
}

}  // namespace script
