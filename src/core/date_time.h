// The local date and time, for the script's date commands, and the calendar fields of a file time.
#pragma once

#include <cstdint>

namespace core {

struct LocalDateTime {
  int year = 0;         // full year, e.g. 2004
  int month = 0;        // 1 to 12
  int day = 0;          // 1 to 31
  int hour = 0;         // 0 to 23
  int minute = 0;       // 0 to 59
  int second = 0;       // 0 to 59 (60 at a leap second)
  int millisecond = 0;  // 0 to 999
  int weekday = 0;      // 0 Sunday to 6 Saturday
};

// The current time in the local time zone; false, with dateTime untouched, when it cannot be had.
[[nodiscard]] bool GetLocalDateTime(LocalDateTime& dateTime);

// The calendar fields of a local file time in FILETIME units (100 ns since 1 January 1601), as the system's
// FileTimeToSystemTime gives them. False, with dateTime untouched, for a value above 0x7FFFFFFFFFFFFFFF,
// which that conversion refuses.
[[nodiscard]] bool SplitFileTime(uint64_t fileTime, LocalDateTime& dateTime);

}  // namespace core
