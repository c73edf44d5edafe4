// The capture of the mixed output into a file, for runs that ask for SDL's disk audio driver
// (SDL_AUDIODRIVER=disk, the file named by SDL_DISKAUDIOFILE): frames of MixChannels signed 16-bit samples
// in the machine's byte order at MixRate, from the moment the output opens. Private to the platform layer.
//
// The file follows the monotonic clock as a sound card's output follows the world: frame N is what
// played N / MixRate seconds after the output opened, however busy the machine is. (SDL's own disk driver
// sleeps a pass's duration after each write instead, so when the process is starved its file falls
// behind the clock that fades, waits and script timers follow.) Every buffer operation first mixes
// the frames that have come due since the last time (Mixer::Enter), so a change is heard from the frame
// of the moment it was made; a pacing thread does the same once per pass while nothing changes, and when
// it wakes late it mixes every missing frame at once. Only the pacing thread writes the file, outside
// the mixer's lock, so a slow disk never holds up a buffer operation.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class Mixer;

class AudioCapture {
 public:
  explicit AudioCapture(Mixer& mixer);
  // Closes the capture.
  ~AudioCapture();
  AudioCapture(const AudioCapture&) = delete;
  AudioCapture& operator=(const AudioCapture&) = delete;

  // Creates (or empties) the file, starts the timeline at the present moment, attaches itself to the
  // mixer and starts the pacing thread. False, with nothing open, when the file cannot be created.
  [[nodiscard]] bool Open(const std::string& path);
  // Stops the pacing thread, mixes the frames due up to now, detaches from the mixer, writes what is left
  // and closes the file. Does nothing when not open.
  void Close();
  // Mixes every frame due up to now into the frames waiting to be written; the caller holds the mixer's
  // lock (Mixer::Enter does).
  void CatchUpLocked();

 private:
  using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, the clock of platform::TimeGetTime
  void Pace();
  // Writes the samples to the file (pacing thread, or Close after it ended).
  void Write(const std::vector<int16_t>& samples);

  Mixer& mixer;

  // Guarded by the mixer's lock.
  bool attached = false;
  Clock::time_point start;         // the moment of frame 0
  uint64_t mixed = 0;              // frames mixed so far
  std::vector<int16_t> waiting;    // mixed frames (interleaved) the file has not had yet

  // Used by the pacing thread, and by Open and Close while it does not run.
  std::FILE* file = nullptr;
  std::string path;
  bool writeFailed = false;        // reported once; later frames are dropped

  std::mutex paceGuard;
  std::condition_variable paceWake;
  bool stopRequested = false;  // guarded by paceGuard
  std::thread pacer;
};

}  // namespace platform
