// The limiter on the synthesizer's output: quiet signals pass as they are, loud ones are held at the
// ceiling without clipping, and the gain comes back once they have passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/peak_limiter.h"

namespace {

constexpr uint32_t Rate = 44100;
constexpr float Ceiling = 0.891f;

// `frames` frames of a 220 Hz sine of that amplitude (full scale 1), the right channel at half of it.
std::vector<float> Sine(float amplitude, uint32_t frames) {
  std::vector<float> out(size_t{frames} * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    const float value = amplitude * static_cast<float>(std::sin(2 * M_PI * 220.0 * i / Rate));
    out[2 * i] = value;
    out[2 * i + 1] = value / 2;
  }
  return out;
}

std::vector<int16_t> Limit(platform::PeakLimiter& limiter, const std::vector<float>& in) {
  std::vector<int16_t> out(in.size());
  limiter.Process(in.data(), out.data(), static_cast<uint32_t>(in.size() / 2));
  return out;
}

int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t sample : samples) peak = std::max(peak, std::abs(int{sample}));
  return peak;
}

TEST(PeakLimiter, PassesWhatStaysBelowTheCeilingAndHoldsTheRestAtIt) {
  platform::PeakLimiter limiter(Ceiling, 200, Rate);
  // Below the ceiling: each sample as it was, in 16 bits.
  const std::vector<float> quiet = Sine(0.5f, Rate / 2);
  const std::vector<int16_t> passed = Limit(limiter, quiet);
  for (size_t i = 0; i < quiet.size(); ++i) ASSERT_EQ(passed[i], std::lround(quiet[i] * 32768)) << i;

  // Four times full scale: held at the ceiling from the first frame on, the channels in their proportion.
  const std::vector<int16_t> loud = Limit(limiter, Sine(4.0f, Rate / 2));
  EXPECT_LE(Peak(loud), std::lround(Ceiling * 32768));
  EXPECT_GE(Peak(loud), std::lround(Ceiling * 32768 * 0.97)) << "as loud as the ceiling allows";
  for (size_t i = 0; i < loud.size(); i += 2) ASSERT_NEAR(loud[i + 1], loud[i] / 2.0, 1.0) << i;

  // A second after the loud passage the gain is whole again.
  (void)Limit(limiter, Sine(0.0f, Rate));
  EXPECT_EQ(Limit(limiter, quiet), passed);
}

}  // namespace
