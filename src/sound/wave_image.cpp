/*
 * Copies a WAVE image's samples into the caller's buffer, writing neither output until the
 * platform reader accepts the image.
 */
#include "sound/wave_image.h"

#include "platform/audio_wave_reader.h"

namespace sound {

bool ParseWaveImage(std::span<const uint8_t> image, platform::PcmFormat& format, std::vector<uint8_t>& pcm) {
  platform::PcmFormat read;
  std::span<const uint8_t> samples;
  if (!platform::ReadRiffWave(image, read, samples)) return false;
  pcm.assign(samples.begin(), samples.end());
  format = read;
  return true;
}

}  // namespace sound
