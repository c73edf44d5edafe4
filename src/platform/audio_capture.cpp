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
  return whole / NanosecondsPerSecond * MixRate + whole % NanosecondsPerSecond * MixRate / NanosecondsPerSecond;
}

// The moment at which frame `frame` is due (its first nanosecond, rounded up).
std::chrono::steady_clock::time_point FrameDue(std::chrono::steady_clock::time_point start, uint64_t frame) {
  const uint64_t ns = frame / MixRate * NanosecondsPerSecond +
                      (frame % MixRate * NanosecondsPerSecond + MixRate - 1) / MixRate;
  return start + std::chrono::nanoseconds(ns);
}

}  // namespace

AudioCapture::AudioCapture(Mixer& mixer) : mixer(mixer) {}

AudioCapture::~AudioCapture() { Close(); }

bool AudioCapture::Open(const std::string& newPath) {
  Close();
  std::FILE* created = std::fopen(newPath.c_str(), "wb");
  if (created == nullptr) {
    std::fprintf(stderr, "audio: no audio device: cannot create %s: %s\n", newPath.c_str(), std::strerror(errno));
    return false;
  }
  {
    std::lock_guard guard(mixer.lock);
    file = created;
    path = newPath;
    written = 0;
    writeFailed = false;
    pass.assign(size_t{MixPassFrames} * MixChannels, 0);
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

  std::lock_guard guard(mixer.lock);
  if (file == nullptr) return;
  CatchUpLocked();
  mixer.AttachCaptureLocked(nullptr);
  std::fclose(file);
  file = nullptr;
}

void AudioCapture::CatchUpLocked() {
  if (file == nullptr) return;
  const uint64_t due = FramesIn(Clock::now() - start);
  while (written < due) {
    const auto frames = static_cast<uint32_t>(std::min<uint64_t>(due - written, MixPassFrames));
    mixer.RenderLocked(pass.data(), frames);
    if (!writeFailed && std::fwrite(pass.data(), sizeof(int16_t) * MixChannels, frames, file) != frames) {
      writeFailed = true;
      std::fprintf(stderr, "audio: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    }
    written += frames;
  }
}

// Once per pass: the frames due are written and handed to the file system, so the file grows with the
// clock even while no buffer operation comes.
void AudioCapture::Pace() {
  SetThreadPriority(0, ThreadPriority::TimeCritical);
  std::unique_lock wait(paceGuard);
  while (!stopRequested) {
    wait.unlock();
    Clock::time_point due;
    {
      auto guard = mixer.Enter();
      (void)std::fflush(file);
      due = FrameDue(start, written + MixPassFrames);
    }
    wait.lock();
    paceWake.wait_until(wait, due, [this] { return stopRequested; });
  }
}

}  // namespace platform
