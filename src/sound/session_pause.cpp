#include "sound/session_pause.h"

#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "sound/direct_sound_object.h"
#include "sound/fade_timer.h"
#include "sound/silenced_sounds.h"
#include "sound/sound_device.h"
#include "sound/sound_manager.h"

namespace sound {
namespace {

constexpr int32_t SessionFadeMs = 1000;
constexpr uint32_t FadeWaitStepMs = 10;
// Longest wait for one fade (ms): the fade's own second and a margin.
constexpr uint32_t FadeWaitLimitMs = SessionFadeMs + 1000;

struct Paused {
  uint64_t serial = 0;
  bool looping = false;
};

SoundObject* FindBySerial(SoundManager& manager, uint64_t serial) {
  for (const auto& sound : manager.Sounds())
    if (sound->serial == serial) return sound.get();
  return nullptr;
}

// Fades one sound out (as StopWithFade(1000)) and stops it. A looping one remembers its volume and stays
// marked as playing, so that the resume plays it again.
void FadeOut(SoundManager& manager, const Paused& entry) {
  {
    std::lock_guard guard(soundLock);
    SoundObject* sound = FindBySerial(manager, entry.serial);
    if (sound == nullptr) return;
    if (dynamic_cast<DirectSoundObject*>(sound) == nullptr) {
      // The fall-back kind has no fades and never waits: its own operations do the work.
      (void)(entry.looping ? sound->FadeOutAndRemember() : sound->StopWithFade(SessionFadeMs));
      return;
    }
    if (entry.looping) sound->rememberedVolume = sound->volume.load();
    if (fadeTimer.IsRunning()) sound->StartFade(0, FadeEnd::Stop, -static_cast<double>(sound->volume) / SessionFadeMs, true);
  }
  const uint32_t start = platform::TimeGetTime();
  for (;;) {
    {
      std::lock_guard guard(soundLock);
      SoundObject* sound = FindBySerial(manager, entry.serial);
      if (sound == nullptr) return;
      if (sound->fadeSpeed == 0.0 || platform::TimeGetTime() - start >= FadeWaitLimitMs) {
        (void)sound->Stop();
        sound->playing = entry.looping ? 1 : 0;
        return;
      }
    }
    platform::Sleep(FadeWaitStepMs);
  }
}

}  // namespace

void PauseSoundsForSession(SoundManager& manager) {
  std::vector<Paused> playing;
  manager.ForEachSound([&playing](SoundObject& sound) {
    if (sound.playing == 1) playing.push_back(Paused{sound.serial, sound.looping == 1});
  });
  for (const Paused& entry : playing) FadeOut(manager, entry);
}

void ResumeSoundsForSession(SoundManager& manager) {
  manager.ForEachSound([](SoundObject& sound) {
    if (sound.looping == 1 && sound.playing == 1) {
      sound.volume = sound.rememberedVolume.load();
      if (!IsSoundSilenced(sound.number)) (void)sound.Play(PlayMode::Looping);
    } else {
      sound.playing = 0;
    }
  });
}

}  // namespace sound
