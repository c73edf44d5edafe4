// The RIFF WAVE reader: finds the PCM format and the samples of a WAVE file image, checking every chunk
// size against the image.
//
// The image must begin with a "RIFF" chunk of form "WAVE". Its sub-chunks are walked in order (each padded
// to an even size) within the RIFF chunk, cut to the image when the stated size runs past it: the first
// "fmt " chunk gives the format (at least 16 bytes; its format tag must be 1, PCM; any extra bytes are
// ignored), and the first "data" chunk after it gives the samples, which must lie wholly inside the image
// (a data chunk of 0 bytes gives no samples and still succeeds). A RIFF size below 4, a chunk header
// outside the RIFF chunk, a chunk that runs past it while it is stepped over, a missing chunk, a short fmt
// chunk, truncated samples or another format tag: no result. The format
// fields are passed on as the file gives them; whether they can be played is the buffer's decision.
#pragma once

#include <cstdint>
#include <span>

#include "platform/audio.h"

namespace platform {

// True with the format and a view of the samples (inside the image, valid as long as it is) when the
// image is a PCM WAVE file as described above; false (outputs untouched) otherwise.
[[nodiscard]] bool ReadRiffWave(std::span<const uint8_t> image, PcmFormat& format, std::span<const uint8_t>& samples);

}  // namespace platform
