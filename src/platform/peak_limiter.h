// A look-ahead peak limiter on the way from a synthesizer's float output to the mixer's 16-bit samples: it
// keeps the loudest passages (many notes struck at full velocity at once) under a ceiling without cutting
// their peaks flat, and leaves the rest as it is.
//
// The output is the input of a few milliseconds earlier (the look-ahead). Seeing a peak coming, the limiter
// lowers its gain along an S-shaped curve over the look-ahead, so that the peak arrives scaled to the
// ceiling rather than cut at it; once the loudest frame ahead has passed, the peak the gain answers to
// fades over the release time and the gain comes back, steadily in decibels, until it is whole. A signal
// that stays under the ceiling passes at gain 1, only delayed. Both channels share the gain, so the stereo
// picture does not move.
//
// The 16-bit samples carry triangular dither of one step either way, so that quiet passages and fades keep
// their detail instead of turning into steps of the quantisation; an exact 0 stays 0, so silence is silent.
// A frame costs the same whatever the look-ahead (a running maximum and two running means); nothing is
// allocated after construction. One caller at a time (the mixing thread, under the mixer's lock).
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class PeakLimiter {
 public:
  // ceiling: the largest magnitude let through, full scale being 1 (0 < ceiling <= 1). lookAheadMs: how long
  // the output lags the input, the time over which the gain falls before a peak (> 0; a few ms). releaseMs:
  // the time in which a peak that was limited, once passed, fades to 37 % (the gain comes back by 8.7 dB).
  // rate: frames a second.
  PeakLimiter(float ceiling, float lookAheadMs, float releaseMs, uint32_t rate);

  // Frames by which the output lags the input (at least 1).
  uint32_t LookAheadFrames() const { return delay; }

  // Limits `frames` interleaved stereo frames (full scale 1) into 16-bit samples (full scale 32768): out
  // gets the frames taken in LookAheadFrames() frames earlier, silence before the first. A sample that is
  // not a finite number is taken as 0.
  void Process(const float* in, int16_t* out, uint32_t frames);
  // Takes in `frames` frames as Process does but gives nothing out: the frames they push out of the delay
  // line are dropped. Filled with LookAheadFrames() frames right after Reset (or construction), the delay
  // line gives the next Process's output from the first of them on, without delay.
  void Fill(const float* in, uint32_t frames);
  // Forgets everything taken in: the delay line holds silence and the next frame starts at full gain.
  void Reset();

 private:
  // The mean of the last `count` values pushed; 1 until as many have been pushed.
  class RunningMean {
   public:
    explicit RunningMean(uint32_t count) : values(count, 1.0f), sum(count) {}
    float Push(float value);
    void Reset();

   private:
    std::vector<float> values;  // the last values, a ring
    double sum;                 // of values (in double, so that adding and taking away does not drift)
    uint32_t next = 0;          // where the next value goes
  };
  // A frame's peak (the louder channel's magnitude), kept while it may still be the loudest of the window.
  struct Crest {
    uint32_t frame;  // numbered from the last Reset, wrapping
    float peak;
  };

  // Takes in one frame and gives the gain for the frame it pushes out of the delay line.
  float NextGain(float left, float right);
  // Limits the frames, with out null drops what they push out.
  void Run(const float* in, int16_t* out, uint32_t frames);

  float threshold;      // the peak the gain brings a frame to: a step under the ceiling, which dither keeps
  float releaseFactor;  // what is left of a passed peak after one frame
  uint32_t delay;       // frames of look-ahead
  std::vector<float> line;  // the last `delay` frames taken in, interleaved, a ring
  uint32_t linePos = 0;     // the oldest frame of the ring, replaced next
  // The frames of the last delay + 1 whose peak no later frame matches, oldest first, a ring: the first is
  // the loudest of the window.
  std::vector<Crest> crests;
  uint32_t crestFirst = 0;
  uint32_t crestCount = 0;
  uint32_t frameNumber = 0;
  float envelope = 0;  // the peak the gain holds at the threshold; 0 while the signal stays below it
  // The gain smoothed by two running means one after the other: together they spread a step of the
  // gain into an S-shaped curve exactly delay + 1 frames long.
  RunningMean firstMean;
  RunningMean secondMean;
  uint64_t noise;  // the dither's generator (xorshift), never 0
};

}  // namespace platform
