// The local date and time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/date_time.h"

namespace {

// SetUp saves TZ, and TearDown puts it back or unsets it and then calls tzset, so later tests see
// the process's own zone again.
class DateTimeTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    hadOld = old != nullptr;
    // The text is copied because the pointer from getenv may not outlive later setenv calls.
    if (hadOld) oldZone = old;
  }
  void TearDown() override {
    if (hadOld) {
      setenv("TZ", oldZone.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  bool hadOld = false;
  std::string oldZone;
};

TEST_F(DateTimeTest, FieldsAreTheLocalTimeOfNow) {
  struct Case {
    const char* zone;
    int offsetSeconds;
  };
  // POSIX zone strings count west as positive: "JST-9" is 9 hours ahead of UTC (+32400 s), and
  // "XST+5:30" is 5:30 behind (-19800 s). Neither has a summer-time rule.
  const Case cases[] = {{"UTC0", 0}, {"JST-9", 9 * 3600}, {"XST+5:30", -(5 * 3600 + 1800)}};
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    // Retried until no second boundary fell between the readings.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const time_t before = time(nullptr);
      core::LocalDateTime now;
      ASSERT_TRUE(core::GetLocalDateTime(now));
      // If the second changed between the two time() calls, the fields may belong to either
      // second, so the reading is taken again.
      if (time(nullptr) != before) continue;
      // With a fixed offset, the local fields equal the UTC breakdown of the shifted time.
      const time_t shifted = before + c.offsetSeconds;
      tm expected;
      gmtime_r(&shifted, &expected);
      EXPECT_EQ(now.year, expected.tm_year + 1900) << c.zone;
      EXPECT_EQ(now.month, expected.tm_mon + 1) << c.zone;
      EXPECT_EQ(now.day, expected.tm_mday) << c.zone;
      EXPECT_EQ(now.hour, expected.tm_hour) << c.zone;
      EXPECT_EQ(now.minute, expected.tm_min) << c.zone;
      EXPECT_EQ(now.second, expected.tm_sec) << c.zone;
      EXPECT_EQ(now.weekday, expected.tm_wday) << c.zone;
      EXPECT_GE(now.millisecond, 0);
      EXPECT_LE(now.millisecond, 999);
      break;
    }
  }
}

}  // namespace

namespace {

TEST(SplitFileTime, CalendarFieldsOfFileTimes) {
  struct Case {
    uint64_t fileTime;
    int year, month, day, hour, minute, second, millisecond, weekday;
  };
  // File times count 100 ns ticks since 1 January 1601: a day is 86400 s × 10^7 ticks.
  constexpr uint64_t Day = 864000000000ull;
  // 116444736000000000 is 11644473600 s × 10^7, the 1970 epoch (weekday 4; 0 is Sunday). Adding 59
  // days gives 1 March, and 12345678 ticks give second 1 and millisecond 234, with the rest
  // truncated.
  const Case cases[] = {
      {0, 1601, 1, 1, 0, 0, 0, 0, 1},
      {116444736000000000ull, 1970, 1, 1, 0, 0, 0, 0, 4},
      {116444736000000000ull + 59 * Day + 12345678, 1970, 3, 1, 0, 0, 1, 234, 0},
      // 29 February 2024, 23:59:59.999
      {133537247999990000ull, 2024, 2, 29, 23, 59, 59, 999, 4},
      // 13 December 2026, 22:30:00
      {134416746000000000ull, 2026, 12, 13, 22, 30, 0, 0, 0},
      {0x7FFFFFFFFFFFFFFFull, 30828, 9, 14, 2, 48, 5, 477, 4},
  };
  for (const Case& c : cases) {
    core::LocalDateTime time;
    ASSERT_TRUE(core::SplitFileTime(c.fileTime, time)) << c.fileTime;
    EXPECT_EQ(time.year, c.year) << c.fileTime;
    EXPECT_EQ(time.month, c.month) << c.fileTime;
    EXPECT_EQ(time.day, c.day) << c.fileTime;
    EXPECT_EQ(time.hour, c.hour) << c.fileTime;
    EXPECT_EQ(time.minute, c.minute) << c.fileTime;
    EXPECT_EQ(time.second, c.second) << c.fileTime;
    EXPECT_EQ(time.millisecond, c.millisecond) << c.fileTime;
    EXPECT_EQ(time.weekday, c.weekday) << c.fileTime;
  }
  core::LocalDateTime untouched{1, 2, 3};
  // A value with the top bit set is refused, and the output is left untouched.
  EXPECT_FALSE(core::SplitFileTime(0x8000000000000000ull, untouched));
  EXPECT_EQ(untouched.year, 1);
}

}  // namespace
