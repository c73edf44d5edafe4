// Feeds arbitrary bytes to the RIFF WAVE reader, as a sound file is decoded for a sound object, and plays
// what it accepts on a hand-mixed output.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio.h"
#include "sound/sound_decoding.h"
#include "sound/wave_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool opened = platform::OpenAudioDevice(platform::AudioOutput::Manual);
  std::span<const uint8_t> bytes(data, size);
  platform::PcmFormat format;
  std::vector<uint8_t> pcm;
  (void)sound::ParseWaveImage(bytes, format, pcm);
  if (!opened || !sound::DecodeSoundImage(bytes, format, pcm) || pcm.empty()) return 0;
  std::unique_ptr<platform::SoundBuffer> buffer;
  if (!platform::SoundBuffer::Create(format, static_cast<uint32_t>(pcm.size()), buffer)) return 0;
  platform::BufferLock locked;
  if (buffer->Lock(0, buffer->Size(), locked)) {
    std::copy(pcm.begin(), pcm.begin() + locked.size1, locked.part1);
    (void)buffer->Unlock(locked);
  }
  (void)buffer->Play(true);
  int16_t out[2 * 512];
  (void)platform::RenderAudio(out, 512);
  (void)platform::PlayWaveImage(data, size, false);
  (void)platform::RenderAudio(out, 512);
  platform::StopWaveImage();
  return 0;
}
