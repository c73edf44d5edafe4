// Decoding a sound name into one PCM sound: a single WAVE or Ogg Vorbis file, or a TAB-separated list
// whose items are joined one after the other.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace sound {

// One file image decoded by its first bytes ("RIFF": WAVE, "Ogg": Ogg Vorbis). False for anything else
// and for a file that does not decode.
[[nodiscard]] bool DecodeSoundImage(std::span<const uint8_t> image, platform::PcmFormat& format,
                                    std::vector<uint8_t>& pcm);

// The whole sound of a name, read with ReadSoundFile. For a play list each item is read and decoded in
// order (an empty, missing or undecodable item adds nothing); each decoded item of nonzero length is
// appended, the total kept at an even length (an odd total drops its last byte). The items must share one
// format: a list whose decoded items differ in format gives nothing, since one format describes the
// whole sound. False when nothing was decoded.
[[nodiscard]] bool DecodeSoundName(std::string_view name, platform::PcmFormat& format, std::vector<uint8_t>& pcm);

}  // namespace sound
