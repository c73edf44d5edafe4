#include "platform/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

int16_t ToSample(float value) {
  const long sample = std::lround(value * 32768.0f);
  return static_cast<int16_t>(std::clamp(sample, -32768L, 32767L));
}

}  // namespace

PeakLimiter::PeakLimiter(float ceiling, float releaseMs, uint32_t rate)
    : ceiling(ceiling), releaseFactor(std::exp(-1000.0f / (releaseMs * static_cast<float>(rate)))) {}

void PeakLimiter::Process(const float* in, int16_t* out, uint32_t frames) {
  for (uint32_t i = 0; i < frames; ++i) {
    const float left = in[2 * i];
    const float right = in[2 * i + 1];
    envelope = std::max({std::fabs(left), std::fabs(right), envelope * releaseFactor});
    // Once the held peak has fallen to the ceiling the gain is back at 1: nothing is left to remember (nor
    // to decay into denormal numbers).
    if (envelope <= ceiling) envelope = 0;
    const float gain = envelope > 0 ? ceiling / envelope : 1.0f;
    out[2 * i] = ToSample(left * gain);
    out[2 * i + 1] = ToSample(right * gain);
  }
}

}  // namespace platform
