// Opening and closing the output: SDL's audio device, whose callback pulls the mixer's passes, or, when
// SDL's disk driver is asked for, the program's own capture of the mix, which keeps in step with the clock
// (audio_capture.h).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/audio.h"
#include "platform/audio_capture.h"
#include "platform/audio_mixer.h"

namespace platform {
namespace {

// SDL's file name when SDL_DISKAUDIOFILE is not set.
constexpr const char* DefaultDiskAudioFile = "sdlaudio.raw";

// The open SDL device (0 when none) or capture (null when none). Opened and closed by one thread at a
// time (the guard below); the audio callback never touches them.
//
// A device of SDL's dummy driver is not closed but paused and kept for the next opening: closing any SDL
// device waits for its thread to sleep out the pass it is in and then two more passes "to drain" (some
// 70 ms), and the dummy driver has nothing to drain. So a headless run ends without that wait, and the
// paused device, whose thread no longer calls the mixer, ends with the process.
struct DeviceState {
  std::mutex guard;
  SDL_AudioDeviceID device = 0;
  bool deviceIsDummy = false;         // `device` belongs to SDL's dummy driver
  SDL_AudioDeviceID keptDummy = 0;    // a paused dummy device, kept open for the next opening
  bool subsystemStarted = false;
  std::unique_ptr<AudioCapture> capture;
};

DeviceState& Device() {
  static DeviceState* state = new DeviceState;
  return *state;
}

void MixCallback(void*, Uint8* stream, int length) {
  Mixer::Get().Render(reinterpret_cast<int16_t*>(stream),
                      static_cast<uint32_t>(length) / (MixChannels * sizeof(int16_t)));
}

// Whether SDL_AUDIODRIVER asks for the disk driver: the first name of its comma-separated list, compared
// without regard to case, as SDL reads it.
bool DiskDriverRequested() {
  const char* hint = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  if (hint == nullptr) return false;
  std::string_view list(hint);
  std::string_view first = list.substr(0, list.find(','));
  return first.size() == 4 && SDL_strncasecmp(first.data(), "disk", 4) == 0;
}

std::string DiskAudioFileName() {
  const char* name = std::getenv("SDL_DISKAUDIOFILE");
  return name != nullptr ? name : DefaultDiskAudioFile;
}

void CloseLocked(DeviceState& state) {
  if (state.capture != nullptr) {
    state.capture->Close();  // writes the frames due up to now
    state.capture.reset();
  }
  Mixer::Get().Close();
  if (state.device != 0 && state.deviceIsDummy) {
    SDL_PauseAudioDevice(state.device, 1);  // waits for a running callback to return; no callback after it
    state.keptDummy = state.device;
  } else if (state.device != 0) {
    SDL_CloseAudioDevice(state.device);  // waits for a running callback to return
  }
  state.device = 0;
  state.deviceIsDummy = false;
  if (state.subsystemStarted && state.keptDummy == 0) {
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
  if (DiskDriverRequested()) {
    (void)Mixer::Get().Open(output);
    state.capture = std::make_unique<AudioCapture>(Mixer::Get());
    if (!state.capture->Open(DiskAudioFileName())) {
      CloseLocked(state);
      return false;
    }
    return true;
  }

  if (state.keptDummy != 0) {
    state.device = std::exchange(state.keptDummy, 0);
    state.deviceIsDummy = true;
    (void)Mixer::Get().Open(output);
    SDL_PauseAudioDevice(state.device, 0);
    return true;
  }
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
  const char* driver = SDL_GetCurrentAudioDriver();
  state.deviceIsDummy = driver != nullptr && SDL_strcasecmp(driver, "dummy") == 0;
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
