/*
 * Turns a sound name into PCM. A single name is read and decoded by its kind; a play list is
 * decoded item by item, and the items' PCM is appended into one buffer that carries the decoded
 * items' shared format.
 */
#include "sound/sound_decoding.h"

#include <string>

#include "sound/ogg_decoder.h"
#include "sound/sound_file.h"
#include "sound/wave_image.h"

namespace sound {
namespace {

bool DecodeSoundFile(std::string_view name, platform::PcmFormat& format, std::vector<uint8_t>& pcm) {
  std::vector<uint8_t> image;
  if (!ReadSoundFile(name, image)) return false;
  return DecodeSoundImage(image, format, pcm);
}

// The fields that decide how samples sound (the byte rate field of a file is not used for playing).
bool SamePlayback(const platform::PcmFormat& a, const platform::PcmFormat& b) {
  return a.formatTag == b.formatTag && a.channels == b.channels && a.samplesPerSecond == b.samplesPerSecond &&
         a.blockAlign == b.blockAlign && a.bitsPerSample == b.bitsPerSample;
}

}  // namespace

bool DecodeSoundImage(std::span<const uint8_t> image, platform::PcmFormat& format, std::vector<uint8_t>& pcm) {
  switch (SoundFileKindOf(image)) {
    case SoundFileKind::Wave: return ParseWaveImage(image, format, pcm);
    case SoundFileKind::OggVorbis: return DecodeOggToPcm(image, format, pcm);
    case SoundFileKind::Unknown: break;
  }
  return false;
}

bool DecodeSoundName(std::string_view name, platform::PcmFormat& format, std::vector<uint8_t>& pcm) {
  if (!IsPlayList(name)) return DecodeSoundFile(name, format, pcm);

  std::vector<uint8_t> joined;
  platform::PcmFormat joinedFormat;
  bool decodedAny = false;
  std::string item;
  for (int32_t index = 0; PlayListItem(name, index, item); ++index) {
    if (item.empty()) continue;
    platform::PcmFormat itemFormat;
    std::vector<uint8_t> itemPcm;
    if (!DecodeSoundFile(item, itemFormat, itemPcm)) continue;
    // An item whose format differs from the earlier ones ends the whole list with false, and
    // everything joined so far is discarded.
    if (decodedAny && !SamePlayback(itemFormat, joinedFormat)) return false;
    joinedFormat = itemFormat;
    decodedAny = true;
    if (itemPcm.empty()) continue;
    // The total is rounded down to even. With 100 bytes joined and a 51-byte item, 151 becomes
    // 150, so the item's last byte is dropped after the insert.
    size_t length = (joined.size() + itemPcm.size()) & ~size_t{1};
    joined.insert(joined.end(), itemPcm.begin(), itemPcm.end());
    joined.resize(length);
  }
  // False only when no item decoded at all; an item that decoded to zero bytes still counts and
  // sets the format.
  if (!decodedAny) return false;
  format = joinedFormat;
  pcm = std::move(joined);
  return true;
}

}  // namespace sound
