/*
 * Fall-back sound object. Load reads the named file into a WAVE image, converting Ogg Vorbis, and
 * keeps it in pcm under soundLock. Play hands that image to the one-voice player, and only number
 * 0 gets that far. Fades, pause and status do nothing here, so these sounds always report
 * themselves stopped.
 */
#include "sound/play_sound_object.h"

#include <string>
#include <vector>

#include "platform/audio.h"
#include "sound/ogg_decoder.h"
#include "sound/sound_device.h"
#include "sound/sound_file.h"

namespace sound {

PlaySoundObject::~PlaySoundObject() { Unload(); }

void PlaySoundObject::Unload() {
  std::lock_guard guard(soundLock);
  fileName.reset();
  // Swapping with an empty vector releases the image's memory, which clear() would keep as
  // capacity.
  std::vector<uint8_t>().swap(pcm);
  looping = 0;
}

bool PlaySoundObject::Load(std::string_view name) {
  Unload();
  {
    std::lock_guard guard(soundLock);
    // The name is kept for every number, so PlayOneShot can copy it from a template of any number.
    fileName = std::string(name);
  }
  if (number != 0) return false;
  std::vector<uint8_t> image;
  std::vector<uint8_t> wave;
  // A missing file, an unknown kind or a failed conversion leaves wave empty, so pcm ends up empty
  // and Load still returns true.
  if (ReadSoundFile(name, image)) {
    const SoundFileKind kind = SoundFileKindOf(image);
    if (kind == SoundFileKind::Wave) wave = std::move(image);
    if (kind == SoundFileKind::OggVorbis) (void)DecodeOggToWave(image, wave);
  }
  std::lock_guard guard(soundLock);
  pcm = std::move(wave);
  return true;
}

bool PlaySoundObject::Play(PlayMode mode) {
  looping = mode == PlayMode::Looping ? 1 : 0;
  playing = 1;
  if (number != 0) return false;
  std::lock_guard guard(soundLock);
  // The player copies the samples it plays, so this image may be freed while they sound.
  (void)platform::PlayWaveImage(pcm.data(), pcm.size(), looping == 1);
  return true;
}

bool PlaySoundObject::Stop() {
  playing = 0;
  if (number != 0) return false;
  platform::StopWaveImage();
  return true;
}

bool PlaySoundObject::StopWithFade(int32_t) { return Stop(); }

bool PlaySoundObject::FadeOutAndRemember() { return true; }

bool PlaySoundObject::Pause() { return true; }

int32_t PlaySoundObject::GetStatus() { return SoundStatusStopped; }

bool PlaySoundObject::SetVolume(int32_t perMille) {
  volume = perMille;
  return true;
}

}  // namespace sound
