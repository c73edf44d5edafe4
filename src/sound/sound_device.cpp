/*
 * Starts the output in fall-back mode and switches to the mixer mode only when both the device and
 * the stream thread start. Shutdown stops the threads before closing the device.
 */
#include "sound/sound_device.h"

#include <cstring>

#include "platform/audio.h"
#include "sound/fade_timer.h"
#include "sound/sound_stream_thread.h"

namespace sound {

// Allocated and never deleted, so it outlives static destructors that still lock it.
std::recursive_mutex& soundLock = *new std::recursive_mutex;
std::atomic<SoundDeviceMode> soundDeviceMode{SoundDeviceMode::PlaySound};

namespace {
// How long shutdown waits for each sound thread.
constexpr uint32_t ThreadStopWaitMs = 1000;
}  // namespace

bool InitSoundDevice() {
  soundDeviceMode = SoundDeviceMode::PlaySound;
  if (!InitDirectSound()) return false;
  soundDeviceMode = SoundDeviceMode::DirectSound;
  return true;
}

bool InitDirectSound() {
  if (!platform::OpenAudioDevice(platform::AudioOutput::Device)) return false;
  // The mixer's output runs continuously from here on, silent while no buffer plays.
  if (!soundStreamThread.StartThread()) {
    // A device without its stream thread is closed again, so a failure leaves nothing open.
    platform::CloseAudioDevice();
    return false;
  }
  return true;
}

void ShutdownSoundDevice() {
  fadeTimer.StopThread(ThreadStopWaitMs);
  if (soundDeviceMode == SoundDeviceMode::DirectSound) ShutdownDirectSound();
}

void ShutdownDirectSound() {
  soundStreamThread.StopThread(ThreadStopWaitMs);
  platform::StopWaveImage();
  platform::CloseAudioDevice();
}

bool WriteSoundBuffer(platform::SoundBuffer& buffer, uint32_t offset, const uint8_t* data, uint32_t size) {
  platform::BufferLock locked;
  if (!buffer.Lock(offset, size, locked)) return false;
  // When the locked range wraps, part1 takes the first size1 bytes of data and part2 takes the
  // rest.
  std::memcpy(locked.part1, data, locked.size1);
  if (locked.size2 != 0) std::memcpy(locked.part2, data + locked.size1, locked.size2);
  return buffer.Unlock(locked);
}

}  // namespace sound
