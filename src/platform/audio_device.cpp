// Opening and closing the output: SDL's audio device, whose callback pulls the mixer's passes.
#include <SDL.h>

#include <cstdio>
#include <mutex>

#include "platform/audio.h"
#include "platform/audio_mixer.h"

namespace platform {
namespace {

// The open SDL device (0 when none). Opened and closed by one thread at a time (the guard below); the
// audio callback never touches it.
struct DeviceState {
  std::mutex guard;
  SDL_AudioDeviceID device = 0;
  bool subsystemStarted = false;
};

DeviceState& Device() {
  static DeviceState* state = new DeviceState;
  return *state;
}

void MixCallback(void*, Uint8* stream, int length) {
  Mixer::Get().Render(reinterpret_cast<int16_t*>(stream),
                      static_cast<uint32_t>(length) / (MixChannels * sizeof(int16_t)));
}

void CloseLocked(DeviceState& state) {
  Mixer::Get().Close();
  if (state.device != 0) {
    SDL_CloseAudioDevice(state.device);  // waits for a running callback to return
    state.device = 0;
  }
  if (state.subsystemStarted) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.subsystemStarted = false;
  }
}

}  // namespace

bool OpenAudioDevice(AudioOutput output) {
  DeviceState& state = Device();
  std::lock_guard lock(state.guard);
  CloseLocked(state);
  if (output == AudioOutput::Manual) return Mixer::Get().Open(output);

  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "audio: no audio driver: %s\n", SDL_GetError());
    return false;
  }
  state.subsystemStarted = true;
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(MixRate);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = static_cast<Uint8>(MixChannels);
  wanted.samples = static_cast<Uint16>(MixPassFrames);
  wanted.callback = &MixCallback;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts our format for the device itself.
  state.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (state.device == 0) {
    std::fprintf(stderr, "audio: no audio device: %s\n", SDL_GetError());
    CloseLocked(state);
    return false;
  }
  (void)Mixer::Get().Open(output);
  SDL_PauseAudioDevice(state.device, 0);
  return true;
}

void CloseAudioDevice() {
  DeviceState& state = Device();
  std::lock_guard lock(state.guard);
  CloseLocked(state);
}

bool IsAudioDeviceOpen() {
  Mixer& mixer = Mixer::Get();
  std::lock_guard guard(mixer.lock);
  return mixer.IsOpen(mixer.CurrentSession());
}

bool RenderAudio(int16_t* out, uint32_t frames) {
  Mixer& mixer = Mixer::Get();
  {
    std::lock_guard guard(mixer.lock);
    if (!mixer.IsOpen(mixer.CurrentSession()) || mixer.Output() != AudioOutput::Manual) return false;
  }
  mixer.Render(out, frames);
  return true;
}

}  // namespace platform
