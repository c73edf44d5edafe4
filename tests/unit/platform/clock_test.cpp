// The millisecond clock and Sleep.
#include <gtest/gtest.h>
#include <time.h>

#include "platform/clock.h"

namespace {

uint32_t MonotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000);
}

TEST(ClockTest, TicksAreMonotonicMillisecondsWrappingAt32Bits) {
  // The tick lies between two readings of the monotonic clock in ms, taken modulo 2^32.
  const uint32_t before = MonotonicMilliseconds();
  const uint32_t tick = platform::TimeGetTime();
  const uint32_t after = MonotonicMilliseconds();
  EXPECT_LE(static_cast<uint32_t>(tick - before), static_cast<uint32_t>(after - before));
}

TEST(ClockTest, SleepLastsAtLeastTheTimeAsked) {
  for (uint32_t ms : {1u, 15u, 40u}) {
    const uint32_t start = platform::TimeGetTime();
    platform::Sleep(ms);
    EXPECT_GE(platform::TimeGetTime() - start, ms) << ms;
  }
  const uint32_t start = platform::TimeGetTime();
  platform::Sleep(0);  // yields only
  EXPECT_GE(platform::TimeGetTime() - start, 0u);
}

}  // namespace
