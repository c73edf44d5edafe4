// The one-voice player of the fall-back mode: PlaySound from memory on the mixer.
#include <cstring>
#include <mutex>

#include "platform/audio.h"
#include "platform/audio_wave_reader.h"

namespace platform {
namespace {

struct WavePlayer {
  std::mutex guard;  // taken before the mixer's lock, never inside it
  std::unique_ptr<SoundBuffer> voice;
};

WavePlayer& Player() {
  static WavePlayer* player = new WavePlayer;
  return *player;
}

}  // namespace

bool PlayWaveImage(const uint8_t* image, size_t size, bool looping) {
  WavePlayer& player = Player();
  std::lock_guard lock(player.guard);
  player.voice.reset();  // a new sound replaces the one playing
  if (image == nullptr) return false;
  PcmFormat format;
  std::span<const uint8_t> samples;
  if (!ReadRiffWave({image, size}, format, samples) || samples.size() > MaxBufferBytes) return false;
  std::unique_ptr<SoundBuffer> voice;
  if (!SoundBuffer::Create(format, static_cast<uint32_t>(samples.size()), voice)) return false;
  BufferLock locked;
  if (!voice->Lock(0, voice->Size(), locked)) return false;
  std::memcpy(locked.part1, samples.data(), locked.size1);
  if (!voice->Unlock(locked) || !voice->Play(looping)) return false;
  player.voice = std::move(voice);
  return true;
}

void StopWaveImage() {
  WavePlayer& player = Player();
  std::lock_guard lock(player.guard);
  player.voice.reset();
}

bool IsWaveImagePlaying() {
  WavePlayer& player = Player();
  std::lock_guard lock(player.guard);
  uint32_t status = 0;
  return player.voice != nullptr && player.voice->GetStatus(status) && (status & BufferStatusPlaying) != 0;
}

}  // namespace platform
