// The sound output: one mixer of PCM buffers over the audio device, shaped like DirectSound's secondary
// buffers (a PCM format, lock and unlock in two parts, play once or looping, stop where it is, volume as
// an attenuation, status, play and write cursors).
//
// The device always runs at 44100 Hz, signed 16-bit, stereo; SDL converts that for the real device. Every
// buffer is resampled (linear interpolation) from its own rate and mixed with its volume into that stream.
// The mixing runs on SDL's audio thread (for a capture into a file: on the capture's pacing thread and in
// the buffer operations) and takes only the mixer's own short lock, so no caller ever waits for it longer
// than the frames that have come due, and it never takes a lock of the engine.
//
// Buffers are inert once the device has been closed: every operation then does nothing and returns false,
// also after the device has been opened again.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// The PCM description of a buffer (the fields of WAVEFORMATEX without its extra size).
struct PcmFormat {
  uint16_t formatTag = 0;          // 1 = PCM; anything else is refused
  uint16_t channels = 0;           // 1 or 2
  uint32_t samplesPerSecond = 0;   // 100 to 200000
  uint32_t avgBytesPerSecond = 0;  // not used for playing
  uint16_t blockAlign = 0;         // bytes of one frame: channels × bitsPerSample / 8
  uint16_t bitsPerSample = 0;      // 8 (unsigned) or 16 (signed little-endian)

  bool operator==(const PcmFormat&) const = default;
};
constexpr uint16_t WaveFormatPcm = 1;

// The device's own format.
constexpr uint32_t MixRate = 44100;
constexpr uint32_t MixChannels = 2;

// Buffer levels: attenuation in hundredths of a decibel, 0 full level, -10000 silence.
constexpr int32_t AttenuationSilent = -10000;
constexpr int32_t AttenuationFull = 0;

// Largest buffer, in bytes (as DirectSound's limit).
constexpr uint32_t MaxBufferBytes = 0x0FFFFFFF;

// Bits of SoundBuffer::GetStatus.
constexpr uint32_t BufferStatusPlaying = 0x1;
constexpr uint32_t BufferStatusLooping = 0x4;

enum class AudioOutput {
  // SDL's audio device pulls the mix (SDL_AUDIODRIVER chooses the driver: dummy, pulseaudio, ...). When it
  // asks for the disk driver, the program writes the mix to SDL_DISKAUDIOFILE ("sdlaudio.raw" by default)
  // itself, in step with the monotonic clock: frame N of the file is what played N / MixRate seconds after
  // the output opened, however busy the machine (audio_capture.h).
  Device,
  Manual   // no device: the mix advances only through RenderAudio (tests and benchmarks)
};

// Opens the output (SDL's audio subsystem and device for AudioOutput::Device). False, with nothing open,
// when the device cannot be opened. Opening while open closes the earlier output first.
[[nodiscard]] bool OpenAudioDevice(AudioOutput output = AudioOutput::Device);
// Stops the mix, closes the device and makes every existing buffer inert. A device of SDL's dummy driver
// is paused and kept for the next opening instead of closed (closing it only waits ~70 ms for its thread).
void CloseAudioDevice();
bool IsAudioDeviceOpen();

// Manual output only: mixes the next frames of every playing buffer into out (frames × 2 samples,
// interleaved left, right). False when the output is not open as AudioOutput::Manual.
bool RenderAudio(int16_t* out, uint32_t frames);

// The one or two parts of a locked range of a buffer: the range wraps from the end to the start.
struct BufferLock {
  uint8_t* part1 = nullptr;
  uint32_t size1 = 0;
  uint8_t* part2 = nullptr;
  uint32_t size2 = 0;
};

class SoundBuffer {
 public:
  // A buffer of `bytes` bytes of silence (0 for 16-bit samples, 0x80 for 8-bit ones) in the format. False when the
  // device is not open, the format is not PCM, has more than 2 channels, bits other than 8 or 16, a block
  // alignment other than channels × bits / 8 or a rate outside 100-200000, or bytes is 0 or above
  // MaxBufferBytes. The buffer starts stopped at position 0 with attenuation 0.
  [[nodiscard]] static bool Create(const PcmFormat& format, uint32_t bytes, std::unique_ptr<SoundBuffer>& out);
  // Stops and removes the buffer from the mix.
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // Gives write access to `bytes` bytes (1 to Size()) from `offset` (wrapping to the start). The parts
  // stay valid until the buffer is destroyed; Unlock ends the access. False when the
  // offset or size lies outside the buffer. Writing the part that is being played sounds as it would on
  // the real device: the mix may take old or new bytes.
  [[nodiscard]] bool Lock(uint32_t offset, uint32_t bytes, BufferLock& out);
  [[nodiscard]] bool Unlock(const BufferLock& lock);

  // Starts playing from the current position; looping wraps at the end instead of stopping. A buffer
  // played once that reaches its end stops and its position returns to 0.
  bool Play(bool looping);
  // Stops where it is (the position stays).
  bool Stop();
  // Attenuation in hundredths of a decibel; false (level unchanged) outside -10000..0.
  bool SetVolume(int32_t attenuation);
  bool GetVolume(int32_t& attenuation);
  // BufferStatusPlaying, with BufferStatusLooping while looping.
  bool GetStatus(uint32_t& status);
  // Play cursor: the byte the mix takes next. Write cursor: the first byte after the part the mix may take
  // in its next pass; bytes from there up to the play cursor may be written safely.
  bool GetCurrentPosition(uint32_t& play, uint32_t& write);
  // Moves the play position (rounded down to a whole frame); false outside the buffer.
  bool SetCurrentPosition(uint32_t offset);
  bool GetFormat(PcmFormat& format);
  uint32_t Size() const;

  struct State;  // the mixer's view of the buffer (audio_mixer.h)

 private:
  explicit SoundBuffer(std::unique_ptr<State> state);
  std::unique_ptr<State> state;
};

// The one-voice player of the fall-back mode (PlaySound from memory): plays the PCM of a RIFF WAVE image,
// replacing what it played before. The player keeps its own copy of the samples, so the image may be
// freed at once. False when the device is not open or the image holds no playable PCM.
bool PlayWaveImage(const uint8_t* image, size_t size, bool looping);
// Stops the one-voice player and frees its copy.
void StopWaveImage();
// True while the one-voice player sounds.
bool IsWaveImagePlaying();

}  // namespace platform
