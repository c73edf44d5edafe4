// SoundBuffer: the buffer operations over the mixer's state. Each enters the mixer through Mixer::Enter, so
// that with a paced capture it acts at the present moment of the output.
#include <algorithm>
#include <cstring>

#include "platform/audio.h"
#include "platform/audio_mixer.h"

namespace platform {
namespace {

constexpr uint32_t MinRate = 100;
constexpr uint32_t MaxRate = 200000;

// Besides the other rules, blockAlign must match exactly (16-bit stereo needs 4), because the
// mixer finds a frame's bytes as frame × blockAlign.
bool FormatPlayable(const PcmFormat& format) {
  if (format.formatTag != WaveFormatPcm) return false;
  if (format.channels != 1 && format.channels != 2) return false;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
  if (format.blockAlign != format.channels * format.bitsPerSample / 8) return false;
  return format.samplesPerSecond >= MinRate && format.samplesPerSecond <= MaxRate;
}

// Bytes the mix may take from the buffer in one pass, in whole frames.
uint32_t PassBytes(const SoundBuffer::State& state) {
  // Source frames taken by one pass of MixPassFrames output frames, rounded up. A 22050 Hz buffer
  // takes half a pass's frames, capped at the buffer's size for small buffers.
  uint64_t frames = (uint64_t{MixPassFrames} * state.format.samplesPerSecond + MixRate - 1) / MixRate;
  return static_cast<uint32_t>(std::min<uint64_t>(frames * state.format.blockAlign, state.size));
}

}  // namespace

SoundBuffer::SoundBuffer(std::unique_ptr<State> state) : state(std::move(state)) {}

bool SoundBuffer::Create(const PcmFormat& format, uint32_t bytes, std::unique_ptr<SoundBuffer>& out) {
  if (!FormatPlayable(format) || bytes == 0 || bytes > MaxBufferBytes) return false;
  Mixer& mixer = Mixer::Get();
  auto state = std::make_unique<State>();
  {
    std::lock_guard guard(mixer.lock);
    // Only the session is read here, so the plain lock suffices and no capture catch-up is needed.
    // The recorded session is what makes the buffer inert once the mixer opens a new one.
    if (!mixer.IsOpen(mixer.CurrentSession())) return false;
    state->session = mixer.CurrentSession();
  }
  state->format = format;
  state->size = bytes;
  state->frameCount = bytes / format.blockAlign;
  // Storage is 16-bit words, rounded up so an odd byte count fits. make_unique zero-fills it,
  // which is 16-bit silence; 8-bit buffers are refilled with 0x80.
  state->words = std::make_unique<int16_t[]>((size_t{bytes} + 1) / 2);
  if (format.bitsPerSample == 8) std::memset(state->words.get(), 0x80, bytes);
  // Source frames per output frame in 32.32 fixed point: 44100 Hz gives exactly 1 << 32 (the
  // mixer's same-rate path), and 22050 Hz gives 1 << 31.
  state->step = (uint64_t{format.samplesPerSecond} << 32) / MixRate;
  out.reset(new SoundBuffer(std::move(state)));
  return true;
}

SoundBuffer::~SoundBuffer() {
  Mixer& mixer = Mixer::Get();
  // Enter mixes the frames due so far first, so a capture still hears the buffer up to now. There
  // is no session check, because unlisting an inert buffer does nothing.
  auto guard = mixer.Enter();
  state->playing = false;
  mixer.UnlistLocked(*state);
}

bool SoundBuffer::Lock(uint32_t offset, uint32_t bytes, BufferLock& out) {
  {
    Mixer& mixer = Mixer::Get();
    auto guard = mixer.Enter();
    if (!mixer.IsOpen(state->session)) return false;
  }
  if (offset >= state->size || bytes == 0 || bytes > state->size) return false;
  out = BufferLock{};
  out.part1 = state->Bytes() + offset;
  // With size 1000, offset 900 and 300 bytes, part1 is 100 bytes at 900 and part2 is 200 bytes at
  // the start. Both point into the storage the mix reads.
  out.size1 = std::min(bytes, state->size - offset);
  if (out.size1 < bytes) {
    out.part2 = state->Bytes();
    out.size2 = bytes - out.size1;
  }
  return true;
}

bool SoundBuffer::Unlock(const BufferLock& lock) {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  if (!mixer.IsOpen(state->session)) return false;
  // Nothing is copied back; the lock is only checked to lie within this buffer, with any second
  // part beginning at its start.
  const uint8_t* begin = state->Bytes();
  const uint8_t* end = begin + state->size;
  bool firstInside = lock.part1 >= begin && lock.part1 + lock.size1 <= end;
  bool secondInside = lock.size2 == 0 || (lock.part2 == begin && lock.size2 <= state->size);
  return firstInside && secondInside;
}

bool SoundBuffer::Play(bool looping) {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  if (!mixer.IsOpen(state->session)) return false;
  state->looping = looping;
  state->playing = true;
  mixer.ListLocked(*state);
  return true;
}

bool SoundBuffer::Stop() {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  if (!mixer.IsOpen(state->session)) return false;
  state->playing = false;
  mixer.UnlistLocked(*state);
  return true;
}

bool SoundBuffer::SetVolume(int32_t attenuation) {
  if (attenuation < AttenuationSilent || attenuation > AttenuationFull) return false;
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  if (!mixer.IsOpen(state->session)) return false;
  state->attenuation = attenuation;
  state->gain = GainOfAttenuation(attenuation);
  return true;
}

bool SoundBuffer::GetVolume(int32_t& attenuation) {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  if (!mixer.IsOpen(state->session)) return false;
  attenuation = state->attenuation;
  return true;
}

bool SoundBuffer::GetStatus(uint32_t& status) {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  if (!mixer.IsOpen(state->session)) return false;
  status = 0;
  if (state->playing) status = BufferStatusPlaying | (state->looping ? BufferStatusLooping : 0);
  return true;
}

bool SoundBuffer::GetCurrentPosition(uint32_t& play, uint32_t& write) {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  if (!mixer.IsOpen(state->session)) return false;
  play = state->frame * state->format.blockAlign;
  write = play;
  // With size 1000, play 900 and 200 pass bytes, write wraps to 100. A stopped buffer has write
  // equal to play.
  if (state->playing) write = static_cast<uint32_t>((uint64_t{play} + PassBytes(*state)) % state->size);
  return true;
}

bool SoundBuffer::SetCurrentPosition(uint32_t offset) {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  if (!mixer.IsOpen(state->session) || offset >= state->size) return false;
  // If the size is not a whole number of frames, the tail can round to frameCount (size 5,
  // blockAlign 4, offset 4 gives 1 of 1 frame), and that is taken as 0. Clearing the fraction
  // restarts interpolation exactly on the frame.
  state->frame = std::min(offset / state->format.blockAlign, state->frameCount);
  if (state->frame >= state->frameCount) state->frame = 0;
  state->fraction = 0;
  return true;
}

bool SoundBuffer::GetFormat(PcmFormat& format) {
  Mixer& mixer = Mixer::Get();
  auto guard = mixer.Enter();
  if (!mixer.IsOpen(state->session)) return false;
  format = state->format;
  return true;
}

uint32_t SoundBuffer::Size() const { return state->size; }

}  // namespace platform
