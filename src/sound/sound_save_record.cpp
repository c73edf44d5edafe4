/*
 * Writes the sounds that stay into a state image as a chain of records, reads that chain back with
 * bounds and order checks, and rebuilds the sounds from it. The writer fills a record after its
 * name is appended, because the next offset is only known then.
 */
#include "sound/sound_save_record.h"

#include <mutex>

#include "platform/byte_fields.h"
#include "platform/record_image.h"
#include "sound/silenced_sounds.h"
#include "sound/sound_device.h"
#include "sound/sound_manager.h"

namespace sound {

// first and count are reset first, so a list with no sounds that stay reports 0 and 0.
void WriteSoundSaveRecords(SoundManager& manager, std::vector<uint8_t>& file, uint32_t& first, int32_t& count) {
  first = 0;
  count = 0;
  std::lock_guard guard(soundLock);
  for (const auto& sound : manager.Sounds()) {
    if (sound->deleteAfterFade != 0 || sound->deleteWhenFinished != 0) continue;
    // A fading sound is saved as it will be when the fade ends: a stopping fade counts as not
    // playing, and the volume saved is the target.
    const bool fading = sound->fadeSpeed != 0.0;
    const size_t at = file.size();
    if (count == 0) first = static_cast<uint32_t>(at);
    SoundSaveRecord record;
    record.number = sound->number;
    record.playing = fading && sound->stopAfterFade != 0 ? 0 : sound->playing.load();
    record.looping = sound->looping;
    record.streamed = sound->streamed;
    record.volume = fading ? sound->fadeTarget.load() : sound->volume.load();
    record.loopBackIndex = sound->loopBackIndex;
    // The record goes in before its name so that the name lands right after it. The finished
    // record then overwrites the copy at `at`.
    platform::AppendBytes(file, record);
    if (sound->fileName.has_value()) platform::AppendTextPair(file, *sound->fileName, record.nameOffset, record.nameLength);
    record.nextOffset = static_cast<uint32_t>(file.size());
    platform::OverwriteBytes(file, at, record);
    ++count;
  }
}

bool ReadSoundSaveRecords(platform::RecordImage& image, uint32_t first, int32_t count, std::vector<SavedSound>& out,
                          std::string& error) {
  out.clear();
  // A first offset of 0 means no sounds, whatever count says.
  if (first == 0) return true;  // no sounds were saved
  if (count < 0) {
    error = "a negative number of sound records";
    return false;
  }
  uint64_t at = first;
  for (int32_t i = 0; i < count; ++i) {
    SavedSound sound;
    if (!image.ReadHeader(at, sound.record)) {
      error = "a sound record lies outside the file";
      return false;
    }
    const SoundSaveRecord& record = sound.record;
    if (record.nameOffset != 0 || record.nameLength != 0) {
      std::string name;
      if (!image.Text(record.nameOffset, record.nameLength, name)) {
        error = "a sound's file name lies outside the file";
        return false;
      }
      sound.name = std::move(name);
    }
    // Each offset but the last must point past its record, so the walk cannot loop or go back. The
    // last record's next offset is never followed.
    if (i + 1 < count && record.nextOffset <= at) {
      error = "the sound records do not lead forward";
      return false;
    }
    out.push_back(std::move(sound));
    at = record.nextOffset;
  }
  return true;
}

void RestoreSavedSounds(SoundManager& manager, const std::vector<SavedSound>& sounds) {
  {
    std::lock_guard guard(soundLock);
    while (!manager.Sounds().empty()) (void)manager.DeleteSound(manager.Sounds().front()->number);
  }
  for (const SavedSound& saved : sounds) {
    const SoundSaveRecord& record = saved.record;
    SoundObject* sound = manager.CreateSound(record.number);
    if (sound == nullptr) continue;
    sound->streamed = record.streamed;
    sound->loopBackIndex = record.loopBackIndex;
    const std::string name = saved.name.value_or(std::string());
    if (record.streamed != 0) {
      (void)sound->OpenStream(name, record.loopBackIndex);
    } else if (saved.name.has_value()) {
      sound->SetName(name);
    }
    // The level the sound had (a fade's target) rather than a new sound's full level.
    (void)sound->SetVolume(record.volume);
    sound->playing = record.playing;
    sound->looping = record.looping;
    // Only looping sounds start again. A sound played once is left stopped.
    if (record.playing == 1 && record.looping == 1 && !IsSoundSilenced(record.number)) {
      (void)sound->Play(PlayMode::Looping);
    } else {
      sound->playing = 0;
    }
  }
}

}  // namespace sound
