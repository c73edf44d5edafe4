/*
 * Mixes every listed buffer voice and stream into the output. One mixer, from Mixer::Get, guards
 * its lists, session and accumulator with its lock; Open and Close drop every list, and Open also
 * bumps the session so that older buffers fail IsOpen. RenderLocked sums voices and streams as
 * floats, then rounds and clamps them into 16-bit samples. MixVoice picks a per-format path: one
 * to one when the step is exactly a frame, interpolated otherwise. Voices that stop during a pass
 * are removed from the list.
 */
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio_capture.h"

namespace platform {
namespace {

constexpr uint64_t UnitStep = uint64_t{1} << 32;

// A buffer played once has reached its end: it stops and rewinds; a looping one starts again.
void EndReached(SoundBuffer::State& state) {
  state.frame = 0;
  state.fraction = 0;
  if (!state.looping) state.playing = false;
}

// One frame of the buffer as (left, right), 16-bit scale.
template <int Bits, int Channels>
inline void FrameAt(const SoundBuffer::State& state, uint32_t frame, float& left, float& right) {
  if constexpr (Bits == 16) {
    const int16_t* words = state.words.get() + size_t{frame} * Channels;
    left = words[0];
    right = Channels == 2 ? words[1] : left;
  } else {
    const uint8_t* bytes = state.Bytes() + size_t{frame} * Channels;
    // Unsigned 8-bit samples are centred and scaled: 0x80 gives 0, 0xFF gives 32512 and 0x00 gives
    // -32768. A mono frame feeds both sides.
    left = static_cast<float>((int32_t{bytes[0]} - 128) * 256);
    right = Channels == 2 ? static_cast<float>((int32_t{bytes[1]} - 128) * 256) : left;
  }
}

// Same rate as the device: frames are added one to one. Written as plain loops over the frame range so
// that the compiler vectorises them.
template <int Bits, int Channels>
void AddFrames(const SoundBuffer::State& state, uint32_t first, uint32_t count, float gain, float* acc) {
  if constexpr (Bits == 16 && Channels == 2) {
    const int16_t* in = state.words.get() + size_t{first} * 2;
    for (uint32_t i = 0; i < count * 2; ++i) acc[i] += static_cast<float>(in[i]) * gain;
  } else if constexpr (Bits == 16) {
    const int16_t* in = state.words.get() + first;
    for (uint32_t i = 0; i < count; ++i) {
      float v = static_cast<float>(in[i]) * gain;
      acc[2 * i] += v;
      acc[2 * i + 1] += v;
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      float left, right;
      FrameAt<Bits, Channels>(state, first + i, left, right);
      acc[2 * i] += left * gain;
      acc[2 * i + 1] += right * gain;
    }
  }
}

template <int Bits, int Channels>
void MixSameRate(SoundBuffer::State& state, float* acc, uint32_t frames) {
  uint32_t done = 0;
  while (done < frames && state.playing) {
    // Each chunk runs up to the buffer's end. With 100 frames, position 90 and 32 wanted, 10 are
    // added and the end is reached. A looping buffer goes on with 22 from frame 0; one played once
    // stops, leaving the rest silent.
    uint32_t count = std::min(frames - done, state.frameCount - state.frame);
    AddFrames<Bits, Channels>(state, state.frame, count, state.gain, acc + 2 * size_t{done});
    state.frame += count;
    done += count;
    if (state.frame >= state.frameCount) EndReached(state);
  }
}

// Another rate: linear interpolation between the frame at the position and the next one (the first frame
// again for a looping buffer at its end, the last frame for one played once).
template <int Bits, int Channels>
void MixResampled(SoundBuffer::State& state, float* acc, uint32_t frames) {
  const float gain = state.gain;
  for (uint32_t i = 0; i < frames && state.playing; ++i) {
    uint32_t next = state.frame + 1;
    // At the last frame the neighbour is frame 0 for a looping buffer, otherwise that frame
    // itself, so the tail never reads past the end.
    if (next >= state.frameCount) next = state.looping ? 0 : state.frame;
    float l0, r0, l1, r1;
    FrameAt<Bits, Channels>(state, state.frame, l0, r0);
    FrameAt<Bits, Channels>(state, next, l1, r1);
    // The fraction maps to 0..1. At 22050 Hz (step 1 << 31) it alternates 0 and 0.5, so each
    // source frame gives two output frames, the second halfway to the next.
    float t = static_cast<float>(state.fraction) * (1.0f / 4294967296.0f);
    acc[2 * i] += (l0 + (l1 - l0) * t) * gain;
    acc[2 * i + 1] += (r0 + (r1 - r0) * t) * gain;

    uint64_t position = uint64_t{state.fraction} + state.step;
    state.fraction = static_cast<uint32_t>(position);
    // The high word is the whole frames advanced, 4 or 5 at the highest rate, so a looping buffer
    // wraps by the remainder rather than to 0.
    uint64_t frame = uint64_t{state.frame} + (position >> 32);
    if (frame >= state.frameCount) {
      if (!state.looping) {
        EndReached(state);
        break;
      }
      frame %= state.frameCount;
    }
    state.frame = static_cast<uint32_t>(frame);
  }
}

template <int Bits, int Channels>
void MixFormat(SoundBuffer::State& state, float* acc, uint32_t frames) {
  if (state.step == UnitStep && state.fraction == 0) {
    MixSameRate<Bits, Channels>(state, acc, frames);
  } else {
    MixResampled<Bits, Channels>(state, acc, frames);
  }
}

}  // namespace

float GainOfAttenuation(int32_t attenuation) {
  if (attenuation <= AttenuationSilent) return 0.0f;
  if (attenuation >= AttenuationFull) return 1.0f;
  // Hundredths of a decibel become amplitude as 10^(dB/20): -2000 gives 0.1 and -600 gives about
  // 0.5.
  return static_cast<float>(std::pow(10.0, attenuation / 2000.0));
}

void MixVoice(SoundBuffer::State& state, float* acc, uint32_t frames) {
  // A buffer smaller than one frame (1 byte of 16-bit samples) has nothing to play. It is stopped
  // so RenderLocked drops it.
  if (state.frameCount == 0) {
    EndReached(state);
    state.playing = false;
    return;
  }
  const bool eightBit = state.format.bitsPerSample == 8;
  const bool stereo = state.format.channels == 2;
  if (eightBit) {
    if (stereo) {
      MixFormat<8, 2>(state, acc, frames);
    } else {
      MixFormat<8, 1>(state, acc, frames);
    }
  } else if (stereo) {
    MixFormat<16, 2>(state, acc, frames);
  } else {
    MixFormat<16, 1>(state, acc, frames);
  }
}

Mixer& Mixer::Get() {
  // Allocated once and never freed, so buffers destroyed while the program exits still find it.
  static Mixer* mixer = new Mixer;
  return *mixer;
}

void Mixer::DropAllLocked() {
  for (SoundBuffer::State* voice : voices) {
    voice->playing = false;
    // Clearing listed stops later Stop or destructor calls from searching lists the state is no
    // longer in.
    voice->listed = false;
  }
  voices.clear();
  for (AudioStream::State* stream : streams) {
    stream->playing = false;
    stream->listed = false;
  }
  streams.clear();
}

bool Mixer::Open(AudioOutput newOutput) {
  std::lock_guard guard(lock);
  DropAllLocked();
  ++session;
  open = true;
  output = newOutput;
  return true;
}

void Mixer::Close() {
  std::lock_guard guard(lock);
  DropAllLocked();
  open = false;
}

bool Mixer::IsOpen(uint64_t bufferSession) { return open && bufferSession == session; }

uint64_t Mixer::CurrentSession() { return session; }

AudioOutput Mixer::Output() { return output; }

void Mixer::ListLocked(SoundBuffer::State& state) {
  // The flag keeps a voice from being added twice, e.g. when Play is called on a playing buffer.
  if (state.listed) return;
  voices.push_back(&state);
  state.listed = true;
}

void Mixer::UnlistLocked(SoundBuffer::State& state) {
  if (!state.listed) return;
  voices.erase(std::remove(voices.begin(), voices.end(), &state), voices.end());
  state.listed = false;
}

void Mixer::ListLocked(AudioStream::State& state) {
  if (state.listed) return;
  streams.push_back(&state);
  state.listed = true;
}

void Mixer::UnlistLocked(AudioStream::State& state) {
  if (!state.listed) return;
  streams.erase(std::remove(streams.begin(), streams.end(), &state), streams.end());
  state.listed = false;
}

std::unique_lock<std::mutex> Mixer::Enter() {
  std::unique_lock guard(lock);
  // A capture first mixes the frames due up to now, so the caller's change is heard from the
  // present frame.
  if (capture != nullptr) capture->CatchUpLocked();
  return guard;
}

void Mixer::Render(int16_t* out, uint32_t frames) {
  std::lock_guard guard(lock);
  RenderLocked(out, frames);
}

void Mixer::RenderLocked(int16_t* out, uint32_t frames) {
  const size_t samples = size_t{frames} * MixChannels;
  // The accumulator only grows. Floats let voices sum past the 16-bit range before the final
  // clamp.
  if (accumulator.size() < samples) accumulator.resize(samples);
  float* acc = accumulator.data();
  std::fill(acc, acc + samples, 0.0f);

  for (size_t i = 0; i < voices.size();) {
    SoundBuffer::State* voice = voices[i];
    MixVoice(*voice, acc, frames);
    if (voice->playing) {
      ++i;
    } else {
      voice->listed = false;
      voices.erase(voices.begin() + static_cast<ptrdiff_t>(i));
    }
  }

  if (!streams.empty() && streamFrames.size() < samples) streamFrames.resize(samples);
  for (AudioStream::State* stream : streams) {
    // Frames beyond what the source gave add nothing, which leaves silence.
    const uint32_t got = std::min(stream->source(streamFrames.data(), frames), frames);
    const int16_t* in = streamFrames.data();
    if (stream->fadeStepFrames == 0) {
      const float gain = stream->gain;
      for (size_t i = 0; i < size_t{got} * MixChannels; ++i) acc[i] += static_cast<float>(in[i]) * gain;
      continue;
    }
    // A stepped fade: each run of frames within one step at that step's level.
    for (uint32_t done = 0; done < frames;) {
      const uint64_t step = stream->fadeFrame / stream->fadeStepFrames;
      const auto run = static_cast<uint32_t>(
          std::min<uint64_t>(frames - done, stream->fadeStepFrames - stream->fadeFrame % stream->fadeStepFrames));
      // With fadeStepFrames 100, fadeStepPerMille 250 and fadeFrame 150: step 1, level 750, and a
      // run of 50 frames before level 500. The level never goes below 0.
      const int64_t level = std::max<int64_t>(1000 - static_cast<int64_t>(step) * stream->fadeStepPerMille, 0);
      const float gain = stream->gain * static_cast<float>(level) / 1000.0f;
      const uint32_t end = std::min(done + run, got);
      for (size_t i = size_t{done} * MixChannels; i < size_t{end} * MixChannels; ++i)
        acc[i] += static_cast<float>(in[i]) * gain;
      // The fade counter advances over every frame of the pass, including those the source did not
      // give.
      stream->fadeFrame += run;
      done += run;
    }
  }

  // Rounded to the nearest step and clamped to the 16-bit range; whole values pass unchanged.
  for (size_t i = 0; i < samples; ++i) {
    float v = std::clamp(acc[i], -32768.0f, 32767.0f);
    // Adding ±0.5 and then truncating rounds half away from zero: 1.5 gives 2, -1.5 gives -2, and
    // 32767 stays 32767.
    v += v >= 0.0f ? 0.5f : -0.5f;
    out[i] = static_cast<int16_t>(static_cast<int32_t>(v));
  }
}

}  // namespace platform
