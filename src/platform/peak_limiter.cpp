#include "platform/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr uint64_t NoiseSeed = 0x9E3779B97F4A7C15;

uint32_t DelayFrames(float lookAheadMs, uint32_t rate) {
  return static_cast<uint32_t>(std::max(1L, std::lround(lookAheadMs * static_cast<float>(rate) / 1000.0f)));
}

// Triangular dither from 32 random bits: the difference of two uniform values in [0, 1), in (-1, 1) steps.
float Dither(uint64_t bits) {
  const auto first = static_cast<int32_t>(bits & 0xFFFF);
  const auto second = static_cast<int32_t>((bits >> 16) & 0xFFFF);
  return static_cast<float>(first - second) * (1.0f / 65536);
}

// A 16-bit sample: value (full scale 1) in steps plus the dither, rounded to the nearest step; an exact 0
// stays 0. The dither and the rounding move it by less than 1.5 steps, for which the limiter's threshold, a
// step under the ceiling, leaves room: no sample passes the ceiling's step.
int16_t ToSample(float value, float dither) {
  if (value == 0) return 0;
  // Converting a positive number to an integer rounds it down: 65536 is added to keep it positive.
  const float scaled = std::clamp(value * 32768.0f, -32768.0f, 32767.0f) + dither + 65536.5f;
  return static_cast<int16_t>(std::clamp(static_cast<int32_t>(scaled) - 65536, -32768, 32767));
}

}  // namespace

float PeakLimiter::RunningMean::Push(float value) {
  sum += static_cast<double>(value) - values[next];
  values[next] = value;
  if (++next == values.size()) next = 0;
  return static_cast<float>(sum / static_cast<double>(values.size()));
}

void PeakLimiter::RunningMean::Reset() {
  std::fill(values.begin(), values.end(), 1.0f);
  sum = static_cast<double>(values.size());
  next = 0;
}

// The two means' lengths add up to delay + 2, so that the curve they draw spans delay + 1 frames: the
// window the loudest peak is taken over, which always holds the frame leaving the delay line. Every gain
// averaged into that frame's therefore holds it under the threshold.
PeakLimiter::PeakLimiter(float ceiling, float lookAheadMs, float releaseMs, uint32_t rate)
    : threshold(ceiling - 1.0f / 32768),
      releaseFactor(std::exp(-1000.0f / (releaseMs * static_cast<float>(rate)))),
      delay(DelayFrames(lookAheadMs, rate)),
      line(size_t{delay} * 2, 0.0f),
      crests(delay + 2),
      firstMean((delay + 2) / 2),
      secondMean(delay + 2 - (delay + 2) / 2),
      noise(NoiseSeed) {}

void PeakLimiter::Reset() {
  std::fill(line.begin(), line.end(), 0.0f);
  linePos = 0;
  crestFirst = 0;
  crestCount = 0;
  frameNumber = 0;
  envelope = 0;
  firstMean.Reset();
  secondMean.Reset();
  noise = NoiseSeed;
}

void PeakLimiter::Process(const float* in, int16_t* out, uint32_t frames) { Run(in, out, frames); }

void PeakLimiter::Fill(const float* in, uint32_t frames) { Run(in, nullptr, frames); }

float PeakLimiter::NextGain(float left, float right) {
  const auto size = static_cast<uint32_t>(crests.size());
  const auto wrap = [size](uint32_t index) { return index >= size ? index - size : index; };
  const float peak = std::max(std::fabs(left), std::fabs(right));
  // A frame no louder than this one can never again be the loudest of the window.
  while (crestCount > 0 && crests[wrap(crestFirst + crestCount - 1)].peak <= peak) --crestCount;
  crests[wrap(crestFirst + crestCount)] = {frameNumber, peak};
  ++crestCount;
  if (frameNumber - crests[crestFirst].frame > delay) {
    crestFirst = wrap(crestFirst + 1);
    --crestCount;
  }
  ++frameNumber;
  // The peak the gain answers to: the loudest of the window, or a louder one before it fading away. Once
  // it has fallen to the threshold the gain is back at 1: nothing is left to remember (nor to decay into
  // denormal numbers).
  envelope = std::max(crests[crestFirst].peak, envelope * releaseFactor);
  if (envelope <= threshold) envelope = 0;
  const float needed = envelope > 0 ? threshold / envelope : 1.0f;
  // The means turn the fall at once and the fading into smooth curves.
  return secondMean.Push(firstMean.Push(needed));
}

void PeakLimiter::Run(const float* in, int16_t* out, uint32_t frames) {
  for (uint32_t i = 0; i < frames; ++i) {
    // A value that is no number or infinite (a synthesizer gone wrong) is silence: it must neither reach
    // the conversion to an integer nor the peak and the means, which it would spoil for good.
    const float left = std::isfinite(in[2 * i]) ? in[2 * i] : 0.0f;
    const float right = std::isfinite(in[2 * i + 1]) ? in[2 * i + 1] : 0.0f;
    const float gain = NextGain(left, right);
    float* oldest = &line[size_t{linePos} * 2];
    const float delayedLeft = oldest[0];
    const float delayedRight = oldest[1];
    oldest[0] = left;
    oldest[1] = right;
    if (++linePos == delay) linePos = 0;
    noise ^= noise << 13;
    noise ^= noise >> 7;
    noise ^= noise << 17;
    if (out == nullptr) continue;
    out[2 * i] = ToSample(delayedLeft * gain, Dither(noise));
    out[2 * i + 1] = ToSample(delayedRight * gain, Dither(noise >> 32));
  }
}

}  // namespace platform
