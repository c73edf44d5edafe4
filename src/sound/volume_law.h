// The level law: a per-mille volume as a buffer attenuation in hundredths of a decibel.
//
// Linear: volume × 10 − 10000; logarithmic ("SoundVolumeType"): log10(volume) × 3333.333333333333 − 10000;
// both truncated towards zero, so 1000 is full level and 500 on the log curve about −10 dB. A volume of 0
// (and, on the log curve, below 0, which has no logarithm) is silence. The result is kept within
// −10000..0: a volume above 1000 plays at full level rather than being refused, one below 0 is silent.
#pragma once

#include <cstdint>

namespace sound {

enum class VolumeCurve { Linear, Logarithmic };

int32_t AttenuationOfVolume(int32_t perMille, VolumeCurve curve);

// The curve that "SoundVolumeType" chose for sound objects.
VolumeCurve SoundVolumeCurve();

}  // namespace sound
