/*
 * Writes the mix to a file in step with the monotonic clock. Mixer::Enter calls CatchUpLocked
 * under the mixer's lock, which renders every frame due since start into waiting. The pacing
 * thread swaps waiting out under that same lock, writes it outside the lock, then sleeps until the
 * next pass is due. Close must stop and join the pacer before its last catch-up and write, so the
 * file only ever has one writer at a time.
 */
#include "platform/audio_capture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/audio.h"
#include "platform/audio_mixer.h"
#include "platform/sync.h"

namespace platform {
namespace {

constexpr uint64_t NanosecondsPerSecond = 1000000000;

// Whole frames of the output in a span of time (exact for any run length: no product overflows).
uint64_t FramesIn(std::chrono::steady_clock::duration span) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
  if (ns <= 0) return 0;
  const auto whole = static_cast<uint64_t>(ns);
  // Whole seconds and the remainder are scaled separately, so no product overflows: 1.5 s gives
  // 44100 + 22050 = 66150 frames.
  return whole / NanosecondsPerSecond * MixRate + whole % NanosecondsPerSecond * MixRate / NanosecondsPerSecond;
}

// The moment at which frame `frame` is due (its first nanosecond, rounded up).
std::chrono::steady_clock::time_point FrameDue(std::chrono::steady_clock::time_point start, uint64_t frame) {
  // The inverse of FramesIn, rounded up: frame 1 is due after 22676 ns, and FramesIn of that span
  // gives 1 again.
  const uint64_t ns = frame / MixRate * NanosecondsPerSecond +
                      (frame % MixRate * NanosecondsPerSecond + MixRate - 1) / MixRate;
  return start + std::chrono::nanoseconds(ns);
}

}  // namespace

AudioCapture::AudioCapture(Mixer& mixer) : mixer(mixer) {}

AudioCapture::~AudioCapture() { Close(); }

bool AudioCapture::Open(const std::string& newPath) {
  Close();
  file = std::fopen(newPath.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "audio: no audio device: cannot create %s: %s\n", newPath.c_str(), std::strerror(errno));
    return false;
  }
  path = newPath;
  writeFailed = false;
  {
    std::lock_guard guard(mixer.lock);
    attached = true;
    mixed = 0;
    waiting.clear();
    // start, mixed and waiting are reset under the mixer's lock before attaching, so the first
    // catch-up counts from this moment.
    start = Clock::now();
    mixer.AttachCaptureLocked(this);
  }
  {
    std::lock_guard guard(paceGuard);
    stopRequested = false;
  }
  pacer = std::thread(&AudioCapture::Pace, this);
  return true;
}

void AudioCapture::Close() {
  {
    std::lock_guard guard(paceGuard);
    stopRequested = true;
  }
  paceWake.notify_all();
  if (pacer.joinable()) pacer.join();
  // No file was ever opened, so there is nothing to mix or flush.
  if (file == nullptr) return;

  std::vector<int16_t> rest;
  {
    std::lock_guard guard(mixer.lock);
    // A last catch-up before detaching makes the file end at the moment of closing; the remainder
    // is written outside the lock.
    CatchUpLocked();
    mixer.AttachCaptureLocked(nullptr);
    attached = false;
    rest.swap(waiting);
  }
  Write(rest);
  std::fclose(file);
  file = nullptr;
}

void AudioCapture::CatchUpLocked() {
  if (!attached) return;
  const uint64_t due = FramesIn(Clock::now() - start);
  while (mixed < due) {
    const auto frames = static_cast<uint32_t>(std::min<uint64_t>(due - mixed, MixPassFrames));
    const size_t at = waiting.size();
    waiting.resize(at + size_t{frames} * MixChannels);
    mixer.RenderLocked(waiting.data() + at, frames);
    mixed += frames;
  }
}

void AudioCapture::Write(const std::vector<int16_t>& samples) {
  if (writeFailed || samples.empty()) return;
  if (std::fwrite(samples.data(), sizeof(int16_t), samples.size(), file) != samples.size() || std::fflush(file) != 0) {
    writeFailed = true;
    std::fprintf(stderr, "audio: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  }
}

// Once per pass: the frames due are mixed and handed to the file, so the file grows with the clock even
// while no buffer operation comes.
void AudioCapture::Pace() {
  SetThreadPriority(0, ThreadPriority::TimeCritical);
  std::vector<int16_t> writing;
  std::unique_lock wait(paceGuard);
  while (!stopRequested) {
    wait.unlock();
    Clock::time_point due;
    {
      auto guard = mixer.Enter();
      writing.swap(waiting);
      // The wait ends once the next whole pass after the frames mixed so far has come due. If the
      // thread wakes late, the next Enter mixes every missing frame in passes of MixPassFrames.
      due = FrameDue(start, mixed + MixPassFrames);
    }
    Write(writing);
    writing.clear();
    wait.lock();
    paceWake.wait_until(wait, due, [this] { return stopRequested; });
  }
}

}  // namespace platform
