/*
 * Classifies a file image by its leading bytes, reads files through the game file reader without
 * reporting missing ones, and splits TAB-separated play lists.
 */
#include "sound/sound_file.h"

#include <cstring>

#include "core/read_game_file.h"
#include "core/text_utils.h"

namespace sound {

SoundFileKind SoundFileKindOf(std::span<const uint8_t> image) {
  // The size checks come first, so memcmp never reads past a short image; an image shorter than a
  // signature is Unknown.
  if (image.size() >= 4 && std::memcmp(image.data(), "RIFF", 4) == 0) return SoundFileKind::Wave;
  if (image.size() >= 3 && std::memcmp(image.data(), "Ogg", 3) == 0) return SoundFileKind::OggVorbis;
  return SoundFileKind::Unknown;
}

bool ReadSoundFile(std::string_view name, std::vector<uint8_t>& image) {
  return core::ReadGameFile(name, image, core::MissingFile::Silent);
}

bool IsPlayList(std::string_view name) { return core::FindCharDbcs(name, '\t') != std::string_view::npos; }

bool PlayListItem(std::string_view names, int32_t index, std::string& item) {
  if (index < 0) return false;
  return core::GetDelimitedField(names, &item, '\t', index) > 0;
}

}  // namespace sound
