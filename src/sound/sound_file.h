// Sound files as the sound objects read them: a name (one file, or a play list of files separated by TAB
// characters, split double-byte aware), the whole image of a file from the archives or the game folder,
// and its kind by its first bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

enum class SoundFileKind {
  Unknown,    // anything else: not a sound
  Wave,       // begins with "RIFF"
  OggVorbis,  // begins with "Ogg"
};
SoundFileKind SoundFileKindOf(std::span<const uint8_t> image);

// The file's bytes from the data archives (FetchFile), else from the game folder (a name that is absolute
// or climbs out of it counts as missing). False when it is found nowhere; nothing is shown.
[[nodiscard]] bool ReadSoundFile(std::string_view name, std::vector<uint8_t>& image);

// True when the name holds a TAB outside double-byte characters (a play list).
bool IsPlayList(std::string_view name);
// Item `index` (from 0) of the play list; false when the list has no such item. Two TABs in a row make an
// empty item; a TAB at the very end starts none.
bool PlayListItem(std::string_view names, int32_t index, std::string& item);

}  // namespace sound
