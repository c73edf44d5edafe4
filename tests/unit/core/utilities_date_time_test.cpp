// The local date and time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/date_time.h"

namespace {

class DateTimeTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    hadOld = old != nullptr;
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
  const Case cases[] = {{"UTC0", 0}, {"JST-9", 9 * 3600}, {"XST+5:30", -(5 * 3600 + 1800)}};
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    // Retried until no second boundary fell between the readings.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const time_t before = time(nullptr);
      core::LocalDateTime now;
      ASSERT_TRUE(core::GetLocalDateTime(now));
      if (time(nullptr) != before) continue;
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
