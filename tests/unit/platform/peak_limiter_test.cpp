// The limiter on the synthesizer's output: quiet signals pass as they are, only delayed by the look-ahead;
// loud ones are scaled to the ceiling without their peaks being cut flat, the gain falling before a peak
// and coming back smoothly after it; the 16-bit samples are dithered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "platform/peak_limiter.h"

namespace {

constexpr uint32_t Rate = 44100;
constexpr float Ceiling = 0.891f;
constexpr float LookAheadMs = 5;
constexpr float ReleaseMs = 200;
// The ceiling in 16-bit steps, which no sample may pass.
const int CeilingSteps = static_cast<int>(Ceiling * 32768);

platform::PeakLimiter MakeLimiter() { return platform::PeakLimiter(Ceiling, LookAheadMs, ReleaseMs, Rate); }

// Frames of one period of the test tone (220.5 Hz): a frame falls on each crest, so that a crest of the
// tone is one sample standing some 14 steps above its neighbours at full scale.
constexpr uint32_t Period = 200;

// The test tone at each amplitude in turn (full scale 1) for its number of periods, the right channel at
// half of the left.
std::vector<float> Tone(const std::vector<std::pair<float, uint32_t>>& parts) {
  std::vector<float> out;
  for (const auto& [amplitude, periods] : parts) {
    for (uint32_t i = 0; i < periods * Period; ++i) {
      const auto value = static_cast<float>(amplitude * std::sin(2 * M_PI * i / Period));
      out.insert(out.end(), {value, value / 2});
    }
  }
  return out;
}

// A second of 24 partials at the pitches of a chord of six keys struck on four instruments, each
// instrument a little out of tune with the others and every partial at a phase of its own: a dense
// waveform whose crests come at irregular times and heights. Scaled so that its loudest crest is `peak`;
// the right channel at half of the left.
std::vector<float> Chord(float peak) {
  const int keys[] = {48, 55, 60, 64, 67, 72};
  const double detuneCents[] = {0, 7, -5, 11};
  std::vector<float> left(Rate);
  int partial = 0;
  for (double cents : detuneCents) {
    for (int key : keys) {
      const double hz = 440 * std::pow(2.0, (key - 69) / 12.0 + cents / 1200);
      const double phase = 0.7 * partial * partial;
      ++partial;
      for (uint32_t i = 0; i < Rate; ++i) left[i] += static_cast<float>(std::sin(2 * M_PI * hz * i / Rate + phase));
    }
  }
  float loudest = 0;
  for (float value : left) loudest = std::max(loudest, std::fabs(value));
  std::vector<float> out;
  for (float value : left) out.insert(out.end(), {value * peak / loudest, value * peak / loudest / 2});
  return out;
}

// A constant level on both channels for `frames` frames, after what is already in `out`.
void AddLevel(std::vector<float>& out, float level, uint32_t frames) {
  out.insert(out.end(), size_t{frames} * 2, level);
}

// Lone frames of these levels in silence, a tenth of a second apart, the right channel at half of the left:
// a peak that nothing near it announces or keeps up.
std::vector<float> Clicks(const std::vector<float>& levels) {
  std::vector<float> out;
  for (float level : levels) {
    AddLevel(out, 0, Rate / 10);
    out.insert(out.end(), {level, level / 2});
  }
  AddLevel(out, 0, Rate / 10);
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

// Every sample of `out` from outFrame on is the sample of `in` from inFrame on, rounded to 16 bits, give or
// take the dither's one step; the first mismatch's frame, or -1.
long FirstMismatch(const std::vector<int16_t>& out, size_t outFrame, const std::vector<float>& in, size_t inFrame) {
  for (size_t i = outFrame * 2, j = inFrame * 2; i < out.size() && j < in.size(); ++i, ++j)
    if (std::abs(out[i] - std::lround(in[j] * 32768)) > 1) return static_cast<long>(i / 2);
  return -1;
}

TEST(PeakLimiter, PassesWhatStaysBelowTheCeilingAndHoldsTheRestAtIt) {
  platform::PeakLimiter limiter = MakeLimiter();
  const uint32_t delay = limiter.LookAheadFrames();
  EXPECT_NEAR(delay, Rate * LookAheadMs / 1000, 1);
  // Below the ceiling: each sample as it was in 16 bits, the look-ahead later.
  const std::vector<float> quiet = Tone({{0.5f, 100}});
  const std::vector<int16_t> passed = Limit(limiter, quiet);
  EXPECT_EQ(Peak({passed.begin(), passed.begin() + delay * 2}), 0) << "silence while the look-ahead fills";
  EXPECT_EQ(FirstMismatch(passed, delay, quiet, 0), -1);

  // Four times full scale: held at the ceiling from the first crest on, the channels in their proportion.
  const std::vector<int16_t> loud = Limit(limiter, Tone({{4.0f, 100}}));
  EXPECT_LE(Peak(loud), CeilingSteps);
  EXPECT_GE(Peak(loud), CeilingSteps * 0.97) << "as loud as the ceiling allows";
  for (size_t i = 0; i < loud.size(); i += 2) ASSERT_NEAR(loud[i + 1], loud[i] / 2.0, 2.0) << i;

  // A second after the loud passage the gain is whole again.
  (void)Limit(limiter, Tone({{0.0f, 220}}));
  EXPECT_EQ(FirstMismatch(Limit(limiter, quiet), delay, quiet, 0), -1);
}

// Loud passages come out with their crests scaled to the ceiling: never past it, close under it at the
// loudest, and never cut flat (a sample near the peak equal to the one before).
TEST(PeakLimiter, ScalesLoudPeaksToTheCeilingWithoutCuttingThemFlat) {
  struct Case {
    const char* what;
    std::vector<float> in;
  };
  const Case cases[] = {
      {"a tone stepping from 0.5 to 2.0", Tone({{0.5f, 50}, {2.0f, 50}})},
      {"a tone at four times full scale from silence", Tone({{0.0f, 5}, {4.0f, 20}})},
      {"a dense chord three times as loud as the ceiling", Chord(3 * Ceiling)},
      {"a dense chord just over the ceiling", Chord(1.05f * Ceiling)},
      {"lone clicks", Clicks({3.0f, -1.5f, 0.95f, -8.0f})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::PeakLimiter limiter = MakeLimiter();
    const std::vector<int16_t> out = Limit(limiter, c.in);
    const int peak = Peak(out);
    EXPECT_LE(peak, CeilingSteps) << "never past the ceiling";
    EXPECT_GE(peak, CeilingSteps * 0.99) << "the loudest crest scaled to the ceiling, not below it";
    const double nearPeak = peak * std::pow(10.0, -0.1 / 20);
    int flat = 0;
    for (size_t i = 2; i < out.size(); i += 2)
      if (std::abs(out[i]) >= nearPeak && out[i] == out[i - 2]) ++flat;
    EXPECT_EQ(flat, 0) << "left samples within 0.1 dB of the peak equal to the one before";
    for (size_t i = 0; i < out.size(); i += 2) ASSERT_NEAR(out[i + 1], out[i] / 2.0, 2.0) << "one gain for both, " << i;
  }
}

// A constant level makes the gain visible: it falls along the look-ahead before a loud level arrives, holds
// the loud level at the ceiling, and comes back towards 1 over the release time, without a jump anywhere.
TEST(PeakLimiter, LowersTheGainBeforeAPeakAndReleasesItSmoothly) {
  platform::PeakLimiter limiter = MakeLimiter();
  const uint32_t delay = limiter.LookAheadFrames();
  const uint32_t loudFrom = Rate / 10, quietFrom = Rate / 5;
  std::vector<float> in;
  AddLevel(in, 0.5f, loudFrom);
  AddLevel(in, 2.0f, quietFrom - loudFrom);
  AddLevel(in, 0.5f, Rate * 3 / 2);
  const std::vector<int16_t> out = Limit(limiter, in);
  // The gain given to input frame i (its left sample).
  const auto gain = [&](size_t i) { return out[(i + delay) * 2] / (in[i * 2] * 32768.0); };
  const size_t frames = in.size() / 2 - delay;
  const double held = Ceiling / 2.0;

  for (size_t i = 0; i + delay < loudFrom; ++i) ASSERT_NEAR(gain(i), 1.0, 1e-4) << "whole before the look-ahead, " << i;
  EXPECT_LT(gain(loudFrom - delay / 2), 1 - (1 - held) / 4) << "already falling half a look-ahead before";
  EXPECT_LT(gain(loudFrom - 1), held + 0.01) << "down to what the loud level needs before it comes";
  for (size_t i = loudFrom; i < quietFrom; ++i) ASSERT_LE(out[(i + delay) * 2], CeilingSteps) << i;
  // No jump: over the look-ahead, the gain falls at most twice as fast as a straight line would (give or
  // take the dither's steps).
  const double steepest = 2 * (1 - held) / delay + 3.0 / 16384;
  for (size_t i = 1; i < frames; ++i) ASSERT_NEAR(gain(i), gain(i - 1), steepest) << i;
  // Released: back up without falling again, as the loud level fades by the release time (to 37 %, which
  // is under the ceiling): a good part of the way after half of it, whole after twice that.
  const size_t halfRelease = static_cast<size_t>(Rate * ReleaseMs / 2000);
  for (size_t i = quietFrom + delay + 1; i < frames; ++i) ASSERT_GE(gain(i), gain(i - 1) - 3.0 / 16384) << i;
  EXPECT_GT(gain(quietFrom + halfRelease), held + (1 - held) / 3);
  EXPECT_LT(gain(quietFrom + halfRelease), 1 - (1 - held) / 10) << "not back at once";
  for (size_t i = quietFrom + 4 * halfRelease; i < frames; ++i) ASSERT_NEAR(gain(i), 1.0, 1e-4) << i;
}

// The conversion to 16 bits adds triangular dither of about a step: a level between two steps comes out
// as that level on average, where plain rounding would give the nearer step every time; silence stays 0.
TEST(PeakLimiter, DithersTheSixteenBitSamples) {
  struct Case {
    double steps;           // the input level in 16-bit steps
    int lowest, highest;  // the samples that come out
  };
  for (const Case c : {Case{1000.25, 999, 1001}, Case{-3.5, -4, -3}, Case{0.4, -1, 1}, Case{0.0, 0, 0}}) {
    SCOPED_TRACE(c.steps);
    platform::PeakLimiter limiter = MakeLimiter();
    std::vector<float> in;
    AddLevel(in, static_cast<float>(c.steps / 32768), Rate);
    const std::vector<int16_t> out = Limit(limiter, in);
    double sum = 0;
    int lowest = 32767, highest = -32768;
    for (size_t i = limiter.LookAheadFrames() * 2; i < out.size(); ++i) {
      sum += out[i];
      lowest = std::min(lowest, int{out[i]});
      highest = std::max(highest, int{out[i]});
    }
    EXPECT_NEAR(sum / static_cast<double>(out.size() - limiter.LookAheadFrames() * 2), c.steps, 0.02);
    EXPECT_EQ(lowest, c.lowest);
    EXPECT_EQ(highest, c.highest);
  }
}

TEST(PeakLimiter, GivesTheSameSamplesWhateverTheSizeOfTheCalls) {
  std::vector<float> in = Tone({{0.3f, 30}, {2.5f, 40}});
  const std::vector<float> chord = Chord(2.0f);
  in.insert(in.end(), chord.begin(), chord.end());
  platform::PeakLimiter whole = MakeLimiter();
  const std::vector<int16_t> expected = Limit(whole, in);
  for (uint32_t size : {1u, 7u, 220u, 1024u, 5000u}) {
    SCOPED_TRACE(size);
    platform::PeakLimiter limiter = MakeLimiter();
    std::vector<int16_t> out(in.size());
    const auto frames = static_cast<uint32_t>(in.size() / 2);
    for (uint32_t done = 0; done < frames; done += std::min(size, frames - done))
      limiter.Process(in.data() + size_t{done} * 2, out.data() + size_t{done} * 2, std::min(size, frames - done));
    ASSERT_EQ(out, expected);
  }
}

// A sample that is no finite number, which a synthesizer gone wrong may give, is silence: the limiter gives
// exactly what it gives for a 0 there, in quiet and in loud passages alike, and goes on unharmed after it.
TEST(PeakLimiter, TakesASampleThatIsNoFiniteNumberAsSilence) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float amplitude;
    size_t at;  // the sample replaced
    float bad;
  };
  const Case cases[] = {{"no number, quiet", 0.5f, 401, nan},     {"no number, loud", 3.0f, 1000, nan},
                        {"infinite, quiet", 0.5f, 700, infinity}, {"-infinite, loud", 3.0f, 1201, -infinity},
                        {"no number on a crest", 0.9f, 100, nan}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> zero = Tone({{c.amplitude, 20}});
    zero[c.at] = 0;
    std::vector<float> bad = zero;
    bad[c.at] = c.bad;
    platform::PeakLimiter withZero = MakeLimiter();
    platform::PeakLimiter withBad = MakeLimiter();
    EXPECT_EQ(Limit(withBad, bad), Limit(withZero, zero));
  }
}

// Reset forgets a loud passage, its frames still in the delay line and the gain it lowered; filled right
// after, the delay line gives the next frames from the first on.
TEST(PeakLimiter, ResetForgetsTheDelayLineAndTheGain) {
  platform::PeakLimiter limiter = MakeLimiter();
  const uint32_t delay = limiter.LookAheadFrames();
  const std::vector<float> quiet = Tone({{0.5f, 20}});
  (void)Limit(limiter, Tone({{2.0f, 10}}));
  limiter.Reset();
  const std::vector<int16_t> after = Limit(limiter, quiet);
  EXPECT_EQ(Peak({after.begin(), after.begin() + delay * 2}), 0) << "nothing of the loud passage";
  EXPECT_EQ(FirstMismatch(after, delay, quiet, 0), -1) << "at full gain at once";

  (void)Limit(limiter, Tone({{2.0f, 10}}));
  limiter.Reset();
  limiter.Fill(quiet.data(), delay);
  std::vector<int16_t> filled(quiet.size() - size_t{delay} * 2);
  limiter.Process(quiet.data() + size_t{delay} * 2, filled.data(), static_cast<uint32_t>(filled.size() / 2));
  EXPECT_EQ(FirstMismatch(filled, 0, quiet, 0), -1) << "no delay after the fill";
}

}  // namespace
