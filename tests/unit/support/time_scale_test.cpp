// The tests' time factor as the environment gives it: a positive number, digits with an optional fraction.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/time_scale.h"

namespace testsupport {
namespace {

// One text as the environment might give it, and the factor ParseTimeScale must return for it;
// nullopt means the text is refused.
struct ScaleCase {
  const char* text;
  std::optional<double> factor;
};

class TimeScaleText : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(TimeScaleText, ReadsAsItsFactor) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(ParseTimeScale(c.text), c.factor) << '"' << c.text << '"';
}

// An empty text reads as 1 and leading zeros are accepted, while zero, signs, exponents, a point
// without digits on both sides, spaces, words, inf, nan and hex are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, TimeScaleText,
    ::testing::Values(ScaleCase{"", 1.0}, ScaleCase{"1", 1.0}, ScaleCase{"3", 3.0}, ScaleCase{"1.5", 1.5},
                      ScaleCase{"0.25", 0.25}, ScaleCase{"007", 7.0}, ScaleCase{"0", std::nullopt},
                      ScaleCase{"0.000", std::nullopt}, ScaleCase{"-1", std::nullopt}, ScaleCase{"+2", std::nullopt},
                      ScaleCase{"1e3", std::nullopt}, ScaleCase{".5", std::nullopt}, ScaleCase{"1.", std::nullopt},
                      ScaleCase{" 2", std::nullopt}, ScaleCase{"2 ", std::nullopt}, ScaleCase{"two", std::nullopt},
                      ScaleCase{"inf", std::nullopt}, ScaleCase{"nan", std::nullopt}, ScaleCase{"0x10", std::nullopt}));

// Traced: 333 × 1.5 = 499.5 rounds up to 500, 1 × 0.1 rounds up to 1, and 2^29 × 4 = 2^31 is held
// at the 2^30 ceiling.
TEST(TimeScale, ALimitIsRoundedUpAndKeptUnderItsCeiling) {
  EXPECT_EQ(ScaleLimit(1000, 3, 1 << 30), 3000);
  EXPECT_EQ(ScaleLimit(333, 1.5, 1 << 30), 500);
  EXPECT_EQ(ScaleLimit(1, 0.1, 1 << 30), 1);
  EXPECT_EQ(ScaleLimit(0, 5, 1 << 30), 0);
  EXPECT_EQ(ScaleLimit(1 << 29, 4, 1 << 30), 1 << 30);
}

}  // namespace
}  // namespace testsupport
