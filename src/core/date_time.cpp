#include "core/date_time.h"

#include <time.h>

namespace core {

bool GetLocalDateTime(LocalDateTime& dateTime) {
  struct timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  struct tm local;
  if (localtime_r(&now.tv_sec, &local) == nullptr) return false;
  dateTime.year = local.tm_year + 1900;
  dateTime.month = local.tm_mon + 1;
  dateTime.day = local.tm_mday;
  dateTime.hour = local.tm_hour;
  dateTime.minute = local.tm_min;
  dateTime.second = local.tm_sec;
  dateTime.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  dateTime.weekday = local.tm_wday;
  return true;
}

}  // namespace core
