// ParseWaveImage: the PCM of a RIFF WAVE file image, through the bounds-checked reader of the platform.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio.h"

namespace sound {

// The file's format and a copy of its samples. False, with both outputs untouched, when the image is not
// a PCM WAVE file whose chunks lie inside it (platform/audio_wave_reader.h).
[[nodiscard]] bool ParseWaveImage(std::span<const uint8_t> image, platform::PcmFormat& format,
                                  std::vector<uint8_t>& pcm);

}  // namespace sound
