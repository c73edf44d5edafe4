// AudioStream over the mixer's state, and the frame ring that feeds such streams from a thread.
#include "platform/audio_stream.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/audio.h"
#include "platform/audio_mixer.h"

namespace platform {

AudioStream::AudioStream(std::unique_ptr<State> state) : state(std::move(state)) {}

// The session is read under the mixer's lock, and creation fails unless it is still open. The
// source is moved in afterwards because the stream is not yet listed, so the mix cannot call it.
bool AudioStream::Create(Source source, std::unique_ptr<AudioStream>& out) {
  if (!source) return false;
  Mixer& mixer = Mixer::Get();
  auto state = std::make_unique<State>();
  {
    std::lock_guard guard(mixer.lock);
    if (!mixer.IsOpen(mixer.CurrentSession())) return false;
    state->session = mixer.CurrentSession();
  }
  state->source = std::move(source);
  out.reset(new AudioStream(std::move(state)));
  return true;
}

// Enter waits for a pass in progress to finish, so once unlisted the source is never called again.
AudioStream::~AudioStream() {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  state->playing = false;
  mixer.UnlistLocked(*state);
}

bool AudioStream::Play() {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  if (!mixer.IsOpen(state->session)) return false;
  state->playing = true;
  mixer.ListLocked(*state);
  return true;
}

// The stream is unlisted even when its session has closed; only the result reports the stale
// session.
bool AudioStream::Stop() {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  state->playing = false;
  mixer.UnlistLocked(*state);
  return mixer.IsOpen(state->session);
}

void AudioStream::SetGain(float gain) {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  state->gain = std::clamp(gain, 0.0f, 1.0f);
}

void AudioStream::SetAttenuation(int32_t attenuation) { SetGain(GainOfAttenuation(attenuation)); }

// Clamping keeps fadeStepPerMille at least 1, so FadeFinished never divides by zero. A nonzero
// fadeStepFrames marks the fade active, and resetting fadeFrame restarts any fade already running.
void AudioStream::FadeOutInSteps(int32_t stepPerMille, uint32_t stepFrames) {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  state->fadeStepPerMille = std::clamp(stepPerMille, 1, 1000);
  state->fadeStepFrames = std::max<uint32_t>(stepFrames, 1);
  state->fadeFrame = 0;
}

bool AudioStream::FadeFinished() {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  if (state->fadeStepFrames == 0) return false;
  if (!state->playing || !mixer.IsOpen(state->session)) return true;
  // silentStep is the first step whose factor reaches 0. For example, stepPerMille 300 gives (1000
  // + 299) / 300 = 4, so the steps play 1000, 700, 400, 100 and then 0. With stepFrames 100, the
  // fade finishes at 100 × 5 = 500 frames.
  const int32_t silentStep = (1000 + state->fadeStepPerMille - 1) / state->fadeStepPerMille;
  return state->fadeFrame >= uint64_t{state->fadeStepFrames} * uint64_t(silentStep + 1);
}

void AudioStream::WithSourceLocked(const std::function<void()>& fn) {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  fn();
}

// A capacity of at least 1 keeps the modulo in Write and Read from dividing by zero.
FrameRing::FrameRing(uint32_t capacityFrames)
    : samples(size_t{std::max<uint32_t>(capacityFrames, 1)} * MixChannels),
      capacity(std::max<uint32_t>(capacityFrames, 1)) {}

bool FrameRing::Write(const int16_t* frames, uint32_t total) {
  uint32_t done = 0;
  std::unique_lock guard(mutex);
  while (done < total) {
    changed.wait(guard, [this] { return cancelled || count < capacity; });
    if (cancelled) return false;
    const uint32_t tail = (head + count) % capacity;
    // Each run stops at the free space or at the end of storage, whichever comes first. For
    // example, with capacity 8, head 6 and count 1, tail is 7 and the run is 1 frame; the next run
    // starts at slot 0.
    const uint32_t run = std::min({total - done, capacity - count, capacity - tail});
    std::memcpy(&samples[size_t{tail} * MixChannels], frames + size_t{done} * MixChannels,
                size_t{run} * MixChannels * sizeof(int16_t));
    count += run;
    done += run;
  }
  return true;
}

uint32_t FrameRing::Read(int16_t* out, uint32_t wanted) {
  uint32_t done = 0;
  {
    std::lock_guard guard(mutex);
    while (done < wanted && count > 0) {
      const uint32_t run = std::min({wanted - done, count, capacity - head});
      std::memcpy(out + size_t{done} * MixChannels, &samples[size_t{head} * MixChannels],
                  size_t{run} * MixChannels * sizeof(int16_t));
      head = (head + run) % capacity;
      count -= run;
      done += run;
    }
  }
  // The notify comes after the lock is released and wakes both a blocked Write and WaitDrained.
  if (done > 0) changed.notify_all();
  return done;
}

uint32_t FrameRing::Buffered() {
  std::lock_guard guard(mutex);
  return count;
}

void FrameRing::Cancel() {
  {
    std::lock_guard guard(mutex);
    cancelled = true;
  }
  changed.notify_all();
}

bool FrameRing::WaitDrained(uint32_t ms) {
  std::unique_lock guard(mutex);
  // If cancelled while frames remain, the predicate still holds, so the count check makes the
  // result false.
  return changed.wait_for(guard, std::chrono::milliseconds(ms), [this] { return count == 0 || cancelled; }) &&
         count == 0;
}

}  // namespace platform
