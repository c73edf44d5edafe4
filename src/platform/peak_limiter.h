// A peak limiter on the way from a synthesizer's float output to the mixer's 16-bit samples: it keeps the
// loudest passages (many notes struck at full velocity at once) from clipping, and leaves the rest as it is.
//
// The gain falls at once to what holds the louder channel of a frame at the ceiling, and comes back
// towards 1 over the release time as the peaks fall; below the ceiling the signal passes unchanged. Both
// channels share the gain, so the stereo picture does not move.
#pragma once

#include <cstdint>

namespace platform {

class PeakLimiter {
 public:
  // ceiling: the largest magnitude let through, full scale being 1 (0 < ceiling <= 1). releaseMs: the time
  // in which a peak that was limited fades from the gain to 37 %. rate: frames a second.
  PeakLimiter(float ceiling, float releaseMs, uint32_t rate);

  // Limits `frames` interleaved stereo frames (full scale 1) into 16-bit samples (full scale 32768).
  void Process(const float* in, int16_t* out, uint32_t frames);
  // Forgets the peaks heard so far: the next frame starts at full gain.
  void Reset() { envelope = 0; }

 private:
  float ceiling;
  float releaseFactor;  // what is left of a peak after one frame
  float envelope = 0;   // the peak the gain holds at the ceiling; 0 while the signal stays below it
};

}  // namespace platform
