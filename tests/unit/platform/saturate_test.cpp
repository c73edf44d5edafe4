// The one narrowing of 64-bit results to 32 bits: values inside the range pass unchanged, values beyond it
// stop at its ends (never wrap around).
#include "platform/saturate.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace platform {
namespace {

struct SaturateCase {
  int64_t value;
  int32_t expected;
};

TEST(SaturateToInt32, KeepsValuesInsideTheRangeAndStopsOthersAtItsEnds) {
  const SaturateCase cases[] = {
      {0, 0},
      {-1, -1},
      {INT32_MAX, INT32_MAX},
      {INT32_MIN, INT32_MIN},
      {int64_t{INT32_MAX} + 1, INT32_MAX},
      {int64_t{INT32_MIN} - 1, INT32_MIN},
      {int64_t{1} << 32, INT32_MAX},           // would wrap to 0 when merely cast
      {-(int64_t{1} << 32) - 5, INT32_MIN},    // would wrap to -5 when merely cast
      {INT64_MAX, INT32_MAX},
      {INT64_MIN, INT32_MIN},
  };
  for (const SaturateCase& c : cases) EXPECT_EQ(SaturateToInt32(c.value), c.expected) << "value " << c.value;
  static_assert(SaturateToInt32(int64_t{INT32_MAX} * 2) == INT32_MAX, "usable in constant expressions");
}

}  // namespace
}  // namespace platform
