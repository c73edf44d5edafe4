// The sounds of a saved state: the `SoundSaveRecord` that a state image holds for every sound, writing the
// records of the live sounds and building the sounds again from them.
//
// Each record is 32 bytes followed by the sound's file name (its length counts the zero); records chain by
// the offset of the next one. Offsets are absolute positions in the file image. A sound on its way out
// (deleteAfterFade or deleteWhenFinished) is not written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class RecordImage;
}  // namespace platform

namespace sound {

class SoundManager;

struct SoundSaveRecord {
  uint32_t recordSize = 32;
  uint32_t nextOffset = 0;  // the end of this record's name, where the next record begins
  int32_t number = 0;
  uint8_t playing = 0;      // 0 while a fade that stops the sound runs
  uint8_t looping = 0;
  uint8_t streamed = 0;
  uint8_t unused15 = 0;
  uint32_t nameOffset = 0;  // the file name (or TAB-separated play list); 0, 0 when none
  uint32_t nameLength = 0;
  int32_t volume = 0;       // per mille; the fade's target while a fade runs
  int32_t loopBackIndex = 0;
};
static_assert(sizeof(SoundSaveRecord) == 32);

// One sound as it was read back from a state image.
struct SavedSound {
  SoundSaveRecord record;
  std::optional<std::string> name;
};

// Appends a record and the name of every sound of the manager that stays, under soundLock. `first` is the
// position of the first record (0 when none) and `count` the number written.
void WriteSoundSaveRecords(SoundManager& manager, std::vector<uint8_t>& file, uint32_t& first, int32_t& count);

// Reads `count` records from `first`, following their next offsets. False, with the reason in `error`,
// when a record or its name lies outside the image or a next offset does not lead forward.
[[nodiscard]] bool ReadSoundSaveRecords(platform::RecordImage& image, uint32_t first, int32_t count,
                                        std::vector<SavedSound>& out, std::string& error);

// Loading a state, after the picture: every sound is deleted (under soundLock), then a sound is made for
// each record with its name (opened as a stream when it was streamed), its volume, and its loop flag;
// a sound that was playing in a loop plays again unless its number is silenced.
void RestoreSavedSounds(SoundManager& manager, const std::vector<SavedSound>& sounds);

}  // namespace sound
