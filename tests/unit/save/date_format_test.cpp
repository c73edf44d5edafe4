// The preview's date text: the formatter against the C library for every form it accepts, the forms it
// prints as they stand, the value codes, and the cut at 255 bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "save/date_format.h"

namespace {

using save::FormatDateText;

// The reference result comes from snprintf into 512 bytes, which is larger than the formatter's
// 255-byte cap. The values stay short enough that the cap never applies here.
std::string Printf(const char* format, int32_t value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Every flag, width, precision and conversion in the list is checked against every edge value,
// each passed as a one-element value list.
TEST(DateFormat, IntegerConversionsPrintAsTheCLibraryDoes) {
  const char* formats[] = {"%d",   "%i",    "%u",    "%o",   "%x",    "%X",   "%5d",    "%-5d|", "%05d",
                           "%+d",  "% d",   "%+05d", "%.3d", "%8.3d", "%08.3d", "%-8.3d|", "%#o",  "%#x",
                           "%#X",  "%#08x", "%.0d",  "%#.0o", "%4.4d", "%2.2d", "%0-6d|", "%+ d", "%.0x",
                           "%#5o", "%12u",  "%+u"};
  // INT32_MIN is written as -2147483647 - 1 because 2147483648 alone does not fit in an int.
  const int32_t values[] = {0, 7, -7, 42, 2026, 123456, -2147483647 - 1, 2147483647};
  for (const char* format : formats)
    for (int32_t value : values) {
      const int32_t one[] = {value};
      EXPECT_EQ(FormatDateText(format, one), Printf(format, value)) << format << " of " << value;
    }
}

// Directives the formatter does not handle are copied as written, "%%" becomes "%", and a lone
// trailing "%" stays. Conversions that run past the supplied values print 0.
TEST(DateFormat, OtherDirectivesArePrintedAsTheyStand) {
  struct Case {
    const char* format;
    std::vector<int32_t> values;
    const char* expected;
  };
  const Case cases[] = {
      {"%s%n%p", {1, 2}, "%s%n%p"},
      {"%*d", {5}, "%*d"},
      {"%ld", {5}, "%ld"},
      {"100%%", {}, "100%"},
      {"end %", {}, "end %"},
      {"%5", {}, "%5"},
      {"%d-%s-%d", {1, 2}, "1-%s-2"},
      {"%d/%d/%d", {2026}, "2026/0/0"},  // conversions past the values print 0
      {"no directives", {9}, "no directives"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateText(c.format, c.values), c.expected) << c.format;
}

// The cap holds whether the length comes from a wide padding or from plain text. It also holds
// when a width or precision is too large to fit in an int.
TEST(DateFormat, TheTextStopsAt255Bytes) {
  const int32_t values[] = {1};
  EXPECT_EQ(FormatDateText("%999d", values).size(), 255u);
  EXPECT_EQ(FormatDateText(std::string(300, 'a'), values), std::string(255, 'a'));
  EXPECT_EQ(FormatDateText("%2147483647d", values).size(), 255u) << "a width that overflows an int";
  EXPECT_EQ(FormatDateText("%.99999999999999999999d", values).size(), 255u);
}

// FILETIME units of a local date and time.
uint64_t FileTimeOf(int year, int month, int day, int hour, int minute, int second) {
  // Days from 1601-01-01, through the civil calendar.
  auto daysFromCivil = [](int64_t y, int64_t m, int64_t d) {
    // Counting years from March puts January and February in the previous year, so the leap day
    // falls at the year's end.
    y -= m <= 2;
    // Rounds the 400-year era down for negative years as well.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 584694 days separate 0000-03-01 from 1601-01-01, so day 0 is 1601-01-01.
    return era * 146097 + doe - 584694;
  };
  const int64_t days = daysFromCivil(year, month, day);
  // FILETIME counts 100-ns units, so each second is multiplied by 10^7.
  return static_cast<uint64_t>(((days * 24 + hour) * 60 + minute) * 60 + second) * 10000000u;
}

// The code list picks fields from the time: code 1 gives 2026, 3 gives 12, 4 gives 13, 12 gives
// 22, 13 gives 30, 2 gives 26, 14 gives 45 and 5 gives 0. The list ends at its first 0, so later
// conversions print 0, and a time too large to split gives empty text.
TEST(DateFormat, CodesPickTheFieldsOfTheFileTime) {
  const uint64_t time = FileTimeOf(2026, 12, 13, 22, 30, 45);
  const int32_t start[] = {1, 3, 4, 12, 13};
  EXPECT_EQ(save::SlotDateText("%4.4d/%2.2d/%2.2d %2.2d:%2.2d", start, time), "2026/12/13 22:30");
  const int32_t all[] = {2, 11, 14, 5, 1};
  EXPECT_EQ(save::SlotDateText("%d %d %d %d %d", all, time), "26 10 45 0 2026") << "code 5 is 0";
  const int32_t ended[] = {1, 3, 0, 4};
  EXPECT_EQ(save::SlotDateText("%d.%d.%d", ended, time), "2026.12.0") << "the list ends at the first 0";
  const int32_t three[] = {1, 3, 4};
  EXPECT_EQ(save::SlotDateText("%d-%d-%d", three, FileTimeOf(1999, 2, 28, 0, 0, 0)), "1999-2-28");
  EXPECT_EQ(save::SlotDateText("%d", three, UINT64_MAX), "") << "a time the system cannot split";
}

}  // namespace
