// The blitter's formulas, one channel at a time, for the pictures that tests expect.
#pragma once

#include <cstdint>

namespace testsupport {

// One channel blend for each of red, green and blue: s + floor((d − s) × w / 256), fourth byte 0. An alpha
// picture blends with w = 255 − opacity.
inline uint32_t MixChannels(uint32_t s, uint32_t d, uint32_t w) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int sv = static_cast<int>((s >> shift) & 0xFF), dv = static_cast<int>((d >> shift) & 0xFF);
    out |= static_cast<uint32_t>(sv + (((dv - sv) * static_cast<int>(w)) >> 8)) << shift;
  }
  return out;
}

}  // namespace testsupport
