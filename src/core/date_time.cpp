/*
 * Reads the wall clock into local calendar fields, and splits a FILETIME count into the same
 * fields with integer arithmetic alone, applying no time zone.
 */
#include "core/date_time.h"

#include <time.h>

#include <cstdint>

namespace core {

bool GetLocalDateTime(LocalDateTime& dateTime) {
  struct timespec now;
  // Fields are written only after both calls succeed, so a failure leaves dateTime untouched.
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  struct tm local;
  if (localtime_r(&now.tv_sec, &local) == nullptr) return false;
  dateTime.year = local.tm_year + 1900;
  dateTime.month = local.tm_mon + 1;
  dateTime.day = local.tm_mday;
  dateTime.hour = local.tm_hour;
  dateTime.minute = local.tm_min;
  dateTime.second = local.tm_sec;
  // Nanoseconds are truncated, so 999999999 ns gives 999 ms.
  dateTime.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  dateTime.weekday = local.tm_wday;
  return true;
}

bool SplitFileTime(uint64_t fileTime, LocalDateTime& dateTime) {
  constexpr uint64_t UnitsPerMs = 10000;
  constexpr int64_t MsPerDay = 86400000;
  if (fileTime > static_cast<uint64_t>(INT64_MAX)) return false;
  // Units below a millisecond are dropped before the day split.
  const int64_t totalMs = static_cast<int64_t>(fileTime / UnitsPerMs);
  const int64_t daysSince1601 = totalMs / MsPerDay;
  const int64_t msOfDay = totalMs % MsPerDay;
  // Civil date from a day count (days from 0000-03-01 in the proleptic Gregorian calendar); 1601-01-01 is
  // day 584694 of that count.
  const int64_t days = daysSince1601 + 584694;
  // An era is 400 years of 146097 days; yearOfEra runs 0 to 399, and the terms in its formula
  // remove the leap days.
  const int64_t era = days / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // 0 = March
  const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  // Years in this count begin in March, so January and February belong to the next civil year.
  // Trace for fileTime 0: days 584694, era 4, dayOfEra 306, yearOfEra 0, monthIndex 10, day 1,
  // month 1, year 1601.
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  dateTime.year = static_cast<int>(year);
  dateTime.month = static_cast<int>(month);
  dateTime.day = static_cast<int>(day);
  dateTime.hour = static_cast<int>(msOfDay / 3600000);
  dateTime.minute = static_cast<int>(msOfDay / 60000 % 60);
  dateTime.second = static_cast<int>(msOfDay / 1000 % 60);
  dateTime.millisecond = static_cast<int>(msOfDay % 1000);
  // 1 January 1601 was a Monday.
  dateTime.weekday = static_cast<int>((daysSince1601 + 1) % 7);
  return true;
}

}  // namespace core
