/*
 * Formats slot dates with a small printf subset. FormatDateText walks the format, copies plain
 * bytes and turns "%%" into "%". For each directive, ParseDirective reads the flags, width and
 * precision, and Convert prints the next value as d, i, u, o, x or X. SlotDateText splits a file
 * time into local date fields, maps each code up to the first 0 to a field with DateValue, and
 * feeds those values in order. Output is cut to DateTextLimit, and directives left without a value
 * print 0.
 */
#include "save/date_format.h"

#include <algorithm>
#include <vector>

namespace save {
namespace {

// Widths and precisions above this are taken as this: the text is cut long before.
constexpr int FieldLimit = 1000;

// One parsed directive; flags may repeat and come in any order.
struct Directive {
  bool leftAlign = false;
  bool plusSign = false;
  bool spaceSign = false;
  bool alternate = false;
  bool zeroPad = false;
  int width = 0;
  int precision = -1;  // -1: none given
  char conversion = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses the directive after a "%" at format[at]; returns the position after it, or 0 when the bytes do not
// make a directive the formatter knows.
size_t ParseDirective(std::string_view format, size_t at, Directive& directive) {
  // Flags come first and stop at the first byte that is not - + space # 0. So in "%10d" the 0 is
  // read as a width digit, while in "%05d" it is the zero-pad flag.
  size_t i = at;
  for (; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '-') {
      directive.leftAlign = true;
    } else if (c == '+') {
      directive.plusSign = true;
    } else if (c == ' ') {
      directive.spaceSign = true;
    } else if (c == '#') {
      directive.alternate = true;
    } else if (c == '0') {
      directive.zeroPad = true;
    } else {
      break;
    }
  }
  auto readNumber = [&](int& value) {
    value = 0;
    while (i < format.size() && IsDigit(format[i])) {
      // Clamped at each digit so long runs cannot overflow int: 99999 reaches 1000 at the fourth
      // digit and stays there.
      value = std::min(value * 10 + (format[i] - '0'), FieldLimit);
      ++i;
    }
  };
  readNumber(directive.width);
  // A "." with no digits after it gives precision 0, as in printf.
  if (i < format.size() && format[i] == '.') {
    ++i;
    readNumber(directive.precision);
  }
  // A format that ends inside the directive makes no directive; the caller then prints the "%" as
  // text.
  if (i >= format.size()) return 0;
  const char conversion = format[i];
  // Length modifiers are not known, so "%ld" fails here and prints as text.
  if (std::string_view("diuoxX").find(conversion) == std::string_view::npos) return 0;
  directive.conversion = conversion;
  return i + 1;
}

// Digits of `magnitude` in base 8, 10 or 16, most significant first; 0 gives "0" because the do
// loop runs once.
std::string Digits(uint64_t magnitude, unsigned base, bool upper) {
  const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string digits;
  do {
    digits.push_back(symbols[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::string Convert(const Directive& d, int32_t value) {
  const bool isSigned = d.conversion == 'd' || d.conversion == 'i';
  // For u, o, x and X the 32-bit pattern is printed: -1 with %u gives 4294967295.
  const auto asUnsigned = static_cast<uint32_t>(value);
  uint64_t magnitude = 0;
  std::string sign;
  if (isSigned) {
    // Widened to 64 bits before negating so the lowest int32 value does not overflow: -2147483648
    // gives magnitude 2147483648.
    const int64_t wide = value;
    magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
    if (wide < 0) {
      sign = "-";
    } else if (d.plusSign) {
      sign = "+";
    } else if (d.spaceSign) {
      sign = " ";
    }
  } else {
    magnitude = asUnsigned;
  }
  const unsigned base = d.conversion == 'o' ? 8 : (d.conversion == 'x' || d.conversion == 'X') ? 16 : 10;
  std::string digits = Digits(magnitude, base, d.conversion == 'X');
  // An explicit precision of 0 prints no digits for the value 0.
  if (d.precision == 0 && magnitude == 0) digits.clear();
  // Precision pads with leading zeros: "%.3d" of 7 gives "007".
  if (d.precision > static_cast<int>(digits.size()))
    digits.insert(0, static_cast<size_t>(d.precision) - digits.size(), '0');
  // With #, octal gets a leading 0 only when the digits lack one: "%#o" of 8 gives "010", while 0
  // stays "0".
  if (d.alternate && d.conversion == 'o' && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");
  // With #, x and X put "0x" or "0X" in the sign slot, and only for a nonzero value, so zero
  // padding goes after the prefix.
  if (d.alternate && magnitude != 0 && (d.conversion == 'x' || d.conversion == 'X'))
    sign = d.conversion == 'x' ? "0x" : "0X";
  const size_t length = sign.size() + digits.size();
  const size_t width = static_cast<size_t>(d.width);
  // Width is a minimum: longer output is never cut here.
  if (length >= width) return sign + digits;
  const size_t padding = width - length;
  if (d.leftAlign) return sign + digits + std::string(padding, ' ');
  // Zeros go between the sign and the digits, and only without a precision: "%05d" of -42 gives
  // "-0042". With a precision or "-", the padding is spaces.
  if (d.zeroPad && d.precision < 0) return sign + std::string(padding, '0') + digits;
  return std::string(padding, ' ') + sign + digits;
}

}  // namespace

std::string FormatDateText(std::string_view format, std::span<const int32_t> values) {
  std::string text;
  size_t nextValue = 0;
  size_t i = 0;
  // The limit is tested once per step, so one directive can push the text past DateTextLimit; the
  // resize after the loop cuts it back.
  while (i < format.size() && text.size() < DateTextLimit) {
    const char c = format[i];
    if (c != '%') {
      text.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      text.push_back('%');
      i += 2;
      continue;
    }
    Directive directive;
    const size_t end = ParseDirective(format, i + 1, directive);
    if (end == 0) {
      // Not a directive of ours: the "%" is printed as it stands and the bytes after it as text.
      text.push_back(c);
      ++i;
      continue;
    }
    // Each directive takes the next value, and once the values run out directives print 0.
    const int32_t value = nextValue < values.size() ? values[nextValue] : 0;
    ++nextValue;
    text += Convert(directive, value);
    i = end;
  }
  if (text.size() > DateTextLimit) text.resize(DateTextLimit);
  return text;
}

// Maps a code to a date field: 2 gives the last two digits of the year, and 11 the 12-hour hour,
// where noon and midnight give 0. Any other code gives 0.
int32_t DateValue(int32_t code, const core::LocalDateTime& time) {
  switch (code) {
    case 1: return time.year;
    case 2: return time.year % 100;
    case 3: return time.month;
    case 4: return time.day;
    case 11: return time.hour % 12;
    case 12: return time.hour;
    case 13: return time.minute;
    case 14: return time.second;
    default: return 0;
  }
}

std::string SlotDateText(std::string_view format, std::span<const int32_t> codes, uint64_t fileTime) {
  core::LocalDateTime time;
  // A file time that cannot be split gives an empty text, for which GraphicCreateSaveData draws no
  // date.
  if (!core::SplitFileTime(fileTime, time)) return {};
  std::vector<int32_t> values;
  // Codes stop at the first 0 or at DateCodeCapacity, so codes after a 0 are ignored.
  for (size_t i = 0; i < codes.size() && i < DateCodeCapacity && codes[i] != 0; ++i)
    values.push_back(DateValue(codes[i], time));
  return FormatDateText(format, values);
}

}  // namespace save
