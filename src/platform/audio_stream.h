// Streams in the mixer: voices whose frames come from a source function rather than from a buffer (CD
// tracks, MIDI, the sound of movies), and a ring of frames between a producing thread and such a source.
//
// A stream's frames are at the device's format (MixRate, MixChannels, signed 16-bit). The mix calls the
// source once per pass on the mixing thread, under the mixer's lock, for as many frames as the pass needs;
// the source must not block and must not call into platform/audio. Like buffers, streams are inert once
// the device has been closed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class AudioStream {
 public:
  // Writes up to `frames` frames (interleaved left, right) into out and returns how many it wrote; the
  // rest of the pass is silence.
  using Source = std::function<uint32_t(int16_t* out, uint32_t frames)>;

  // A stopped stream at full gain. False when the audio device is not open.
  [[nodiscard]] static bool Create(Source source, std::unique_ptr<AudioStream>& out);
  // Takes the stream out of the mix; the source is not called once this returns.
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  // Starts or stops calling the source. False when the device has been closed since creation.
  bool Play();
  bool Stop();
  // Amplitude factor, 0 (silence) to 1 (the source's level); values outside are clamped. Heard from the
  // frame of the moment of the call.
  void SetGain(float gain);
  // The gain of an attenuation in hundredths of a decibel (0 full level, -10000 and below silence).
  void SetAttenuation(int32_t attenuation);
  // Fades out in steps counted in played frames, so that the fade is exact however the threads are
  // scheduled: from the stream's gain, the level falls by stepPerMille per mille of it every stepFrames
  // frames down to silence (1000, 1000 - stepPerMille, ..., 0, each held stepFrames frames).
  void FadeOutInSteps(int32_t stepPerMille, uint32_t stepFrames);
  // The fade's silent step has played for its frames; true also when the device has been closed.
  bool FadeFinished();
  // Runs fn under the mixer's lock, so that it never overlaps a call of the source.
  void WithSourceLocked(const std::function<void()>& fn);

  struct State;  // the mixer's view of the stream (audio_mixer.h)

 private:
  explicit AudioStream(std::unique_ptr<State> state);
  std::unique_ptr<State> state;
};

// A ring of frames from one producing thread to one stream source. Write blocks while the ring is full;
// Read never blocks.
class FrameRing {
 public:
  explicit FrameRing(uint32_t capacityFrames);

  // Appends every frame, waiting for room; returns false (having written only part) once Cancel is called.
  bool Write(const int16_t* frames, uint32_t count);
  // Takes up to count frames; returns how many it took.
  uint32_t Read(int16_t* out, uint32_t count);
  // Frames waiting to be read.
  uint32_t Buffered();
  // Wakes a waiting writer for good: every Write from now on returns false at once.
  void Cancel();
  // Waits until the reader has taken every frame, at most ms; true when the ring is empty.
  bool WaitDrained(uint32_t ms);

 private:
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int16_t> samples;  // capacity × 2
  uint32_t capacity = 0;
  uint32_t head = 0;   // next frame to read
  uint32_t count = 0;  // frames buffered
  bool cancelled = false;
};

}  // namespace platform
