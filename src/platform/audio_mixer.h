// The mixer behind platform/audio.h: the state of each buffer as the mix sees it, the list of playing
// buffers, and the mixing of one pass. Private to the platform layer.
//
// Buffer operations enter the mixer through Enter, which also brings a paced capture (audio_capture.h) up
// to the present before the caller reads or changes anything, so that every change is heard from the
// moment it was made.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_stream.h"

namespace platform {

// Frames the device asks for in one pass; the write cursor runs this far ahead of the play cursor.
constexpr uint32_t MixPassFrames = 1024;

struct SoundBuffer::State {
  PcmFormat format;
  // The bytes, kept in 16-bit words so that 16-bit samples are read as what they are; never resized after
  // creation, so locked parts stay valid.
  std::unique_ptr<int16_t[]> words;
  uint32_t size = 0;          // bytes
  uint32_t frameCount = 0;    // whole frames in the bytes
  uint64_t session = 0;       // the device session the buffer belongs to

  // Guarded by the mixer's lock.
  uint32_t frame = 0;         // next frame to mix
  uint32_t fraction = 0;      // position between frame and frame + 1, in 1/2^32
  uint64_t step = 0;          // frames per output frame, 32.32 fixed point
  bool playing = false;
  bool looping = false;
  bool listed = false;        // in the mixer's list of playing buffers
  int32_t attenuation = 0;
  float gain = 1.0f;          // amplitude factor of the attenuation

  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(words.get()); }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(words.get()); }
};

struct AudioStream::State {
  AudioStream::Source source;
  uint64_t session = 0;  // the device session the stream belongs to

  // Guarded by the mixer's lock.
  bool playing = false;
  bool listed = false;
  float gain = 1.0f;
  // A fade in steps counted in mixed frames (none while fadeStepFrames is 0): during step
  // fadeFrame / fadeStepFrames the gain is multiplied by (1000 - step × fadeStepPerMille) / 1000, not below 0.
  uint32_t fadeStepFrames = 0;
  int32_t fadeStepPerMille = 0;
  uint64_t fadeFrame = 0;
};

class AudioCapture;

class Mixer {
 public:
  // The one mixer of the process; never destroyed, so buffers released at exit find it.
  static Mixer& Get();

  // Mixing state of the device session. A new session makes every older buffer inert.
  bool Open(AudioOutput output);
  void Close();
  bool IsOpen(uint64_t session);
  uint64_t CurrentSession();
  AudioOutput Output();

  // Takes the mixer's lock and, with a capture attached, first mixes and writes every frame that has come
  // due up to now. Every buffer operation enters this way.
  [[nodiscard]] std::unique_lock<std::mutex> Enter();

  // Mixes the next frames into out (interleaved stereo). Silence when nothing plays.
  void Render(int16_t* out, uint32_t frames);
  // The same with the lock held by the caller.
  void RenderLocked(int16_t* out, uint32_t frames);

  // The capture that Enter brings up to date (null for none; not owned, attached until detached with null);
  // the caller holds lock.
  void AttachCaptureLocked(AudioCapture* newCapture) { capture = newCapture; }

  // Adds the buffer to the playing list / takes it out; the caller holds lock.
  void ListLocked(SoundBuffer::State& state);
  void UnlistLocked(SoundBuffer::State& state);
  // The same for streams.
  void ListLocked(AudioStream::State& state);
  void UnlistLocked(AudioStream::State& state);

  std::mutex lock;  // the mixer's only lock: the list, every State's guarded fields, the session

 private:
  Mixer() = default;
  // Every buffer and stream stops and leaves the lists; the caller holds lock.
  void DropAllLocked();
  std::vector<SoundBuffer::State*> voices;
  std::vector<AudioStream::State*> streams;
  std::vector<int16_t> streamFrames;  // one pass of a stream's source, interleaved stereo
  std::vector<float> accumulator;  // one pass, interleaved stereo
  uint64_t session = 0;
  bool open = false;
  AudioOutput output = AudioOutput::Device;
  AudioCapture* capture = nullptr;
};

// Amplitude factor of an attenuation in hundredths of a decibel; 0 at -10000 and below.
float GainOfAttenuation(int32_t attenuation);

// Adds `frames` output frames of the buffer, from its position, at its gain, into acc (interleaved
// stereo), and moves the position on: looping wraps, a buffer played once stops at its end and returns to
// position 0. The caller holds the mixer's lock.
void MixVoice(SoundBuffer::State& state, float* acc, uint32_t frames);

}  // namespace platform
