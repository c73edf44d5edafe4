/*
 * Turns a per-mille volume into a buffer attenuation along the linear or logarithmic curve, and
 * reads which curve the system record selects.
 */
#include "sound/volume_law.h"

#include <algorithm>
#include <cmath>

#include "core/system_record.h"
#include "platform/audio.h"

namespace sound {

int32_t AttenuationOfVolume(int32_t perMille, VolumeCurve curve) {
  if (perMille == 0) return platform::AttenuationSilent;
  double level;
  if (curve == VolumeCurve::Logarithmic) {
    if (perMille < 0) return platform::AttenuationSilent;
    // For 500: log10(500) = 2.699, × 3333.33 = 8996.6, − 10000 = −1003.4, truncated to −1003.
    level = std::trunc(std::log10(static_cast<double>(perMille)) * 3333.333333333333 - 10000.0);
  } else {
    level = std::trunc(static_cast<double>(perMille) * 10.0 - 10000.0);
  }
  return static_cast<int32_t>(std::clamp(level, double{platform::AttenuationSilent}, double{platform::AttenuationFull}));
}

VolumeCurve SoundVolumeCurve() {
  // Any nonzero first byte of the record's setting selects the logarithmic curve.
  return core::logVolumeCurve[0] != 0 ? VolumeCurve::Logarithmic : VolumeCurve::Linear;
}

}  // namespace sound
