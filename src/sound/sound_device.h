// The sound device: starting and stopping the output with its threads, the device mode that decides which
// kind of sound object is made, and the sound lock.
//
// Lock order, the only one allowed: soundLock, then the stream lock of soundStreamThread, then the
// mixer's own lock inside platform/audio. Nobody waits for a sound fade while holding soundLock, and the
// engine lock is never taken while holding it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace platform {
class SoundBuffer;
}  // namespace platform

namespace sound {

// Recursive; guards the sound lists, the groups, every fade and the one-shot ring. It lives until the
// process ends, so sounds destroyed at exit can still take it.
extern std::recursive_mutex& soundLock;

enum class SoundDeviceMode : int32_t {
  PlaySound = 1,    // fall-back: only sound number 0 sounds, through the one-voice player
  DirectSound = 2,  // every sound has its own buffer in the mixer
};
// PlaySound at start and after a failed start; read by SoundManager::CreateSound and PlayOneShot.
extern std::atomic<SoundDeviceMode> soundDeviceMode;

// Opens the output (DirectSound mode asked for): PlaySound mode, then DirectSound mode when
// InitDirectSound succeeds. False leaves the fall-back mode, in which start-up warns once and goes on.
bool InitSoundDevice();
// The output and the stream thread. False when no audio device can be opened.
bool InitDirectSound();
// At exit: the fade timer stops, then (DirectSound mode) the stream thread, then the device is closed.
// Sounds that still exist afterwards find no device and do nothing.
void ShutdownSoundDevice();
void ShutdownDirectSound();

// Copies size bytes of data to the buffer at the ring offset (wrapping to the start). False when the
// buffer cannot be locked or unlocked.
bool WriteSoundBuffer(platform::SoundBuffer& buffer, uint32_t offset, const uint8_t* data, uint32_t size);

}  // namespace sound
