// PlaySoundObject: the sound kind of the fall-back mode, when no output could be opened as a mixer of
// buffers. Only sound number 0 makes any sound, played from memory by the one-voice player (a new sound
// there replaces the one playing); every other number is accepted and remembered but stays silent.
#pragma once

#include <string_view>

#include "sound/sound_object.h"

namespace sound {

class PlaySoundObject : public SoundObject {
 public:
  PlaySoundObject() = default;
  ~PlaySoundObject() override;  // Unload

  // Frees the name and the image; looping := 0.
  void Unload() override;
  // Number 0: reads the file; a WAVE image is kept as it is, an Ogg Vorbis one is converted into a WAVE
  // image. True for number 0, false for every other number.
  bool Load(std::string_view name) override;
  // looping and playing are set; number 0 starts the one-voice player (true), other numbers do nothing
  // (false).
  bool Play(PlayMode mode) override;
  // Number 0 stops the one-voice player (true); other numbers false. playing := 0 either way.
  bool Stop() override;
  bool StopWithFade(int32_t ms) override;  // as Stop: no fades in this mode
  bool FadeOutAndRemember() override;      // nothing
  bool Pause() override;                   // nothing
  int32_t GetStatus() override;            // always SoundStatusStopped
  bool SetVolume(int32_t perMille) override;  // stores volume only
};

}  // namespace sound
