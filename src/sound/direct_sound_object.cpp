#include "sound/direct_sound_object.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sound/fade_timer.h"
#include "sound/sound_decoding.h"
#include "sound/sound_device.h"
#include "sound/sound_file.h"
#include "sound/sound_manager.h"
#include "sound/sound_stream_thread.h"
#include "sound/volume_law.h"

namespace sound {
namespace {

// How often StopWithFade looks whether its fade has ended (ms), and how much longer than the fade's own
// time it waits at most before it stops the sound anyway (ms).
constexpr uint32_t FadeWaitStepMs = 10;
constexpr uint32_t FadeWaitMarginMs = 1000;
constexpr double LongestFadeWaitMs = 60000;
// Gaps in an Ogg stream that a refill reads past before it gives the item up.
constexpr int MaxHolesInARow = 16;

// Whether the ring position lies strictly inside the chunk [start, start + length), which may wrap.
bool InChunk(uint32_t position, uint32_t start, uint32_t length) {
  const uint64_t end = uint64_t{start} + length;
  if (start < position && position < end) return true;
  return end > StreamRingBytes && position < start && position < end % StreamRingBytes;
}

bool SamePlayback(const platform::PcmFormat& a, const platform::PcmFormat& b) {
  return a.channels == b.channels && a.samplesPerSecond == b.samplesPerSecond && a.bitsPerSample == b.bitsPerSample;
}

int32_t CountPlayListItems(std::string_view names) {
  std::string item;
  int32_t count = 0;
  while (PlayListItem(names, count, item)) ++count;
  return count;
}

}  // namespace

DirectSoundObject::~DirectSoundObject() { Unload(); }

void DirectSoundObject::Unload() {
  (void)Stop();
  std::lock_guard guard(soundLock);
  if (streamEvent != nullptr) {
    (void)soundStreamThread.Unregister(streamEvent.get(), this);
    streamEvent.reset();
  }
  decoder.reset();  // before the image it reads from
  buffer.reset();
  previousBuffer.reset();
  fileName.reset();
  std::vector<uint8_t>().swap(fileImage);
  std::vector<uint8_t>().swap(pcm);
  fadeSpeed = 0.0;
  fadeTarget = 0;
  stopAfterFade = 0;
  deleteAfterFade = 0;
  deleteWhenFinished = 0;
  looping = 0;
  streamed = 0;
  streamReady = 0;
  loopBackIndex = 0;
  playListIndex = 0;
  silentChunkCount = 0;
  playListCount = 0;
}

bool DirectSoundObject::Load(std::string_view name) {
  Unload();
  {
    std::lock_guard guard(soundLock);
    fileName = std::string(name);
  }
  if (number == 0) return true;
  return LoadStatic();
}

// The decoded samples live only in the buffer: nothing reads them again, so no second copy is kept.
bool DirectSoundObject::LoadStatic() {
  std::string name;
  {
    std::lock_guard guard(soundLock);
    if (buffer != nullptr) return true;
    if (!fileName.has_value()) return false;
    name = *fileName;
  }
  platform::PcmFormat format;
  std::vector<uint8_t> decoded;
  if (!DecodeSoundName(name, format, decoded) || decoded.empty() || decoded.size() > platform::MaxBufferBytes)
    return false;
  std::unique_ptr<platform::SoundBuffer> made;
  const auto size = static_cast<uint32_t>(decoded.size());
  if (!platform::SoundBuffer::Create(format, size, made)) return false;
  (void)WriteSoundBuffer(*made, 0, decoded.data(), size);

  std::lock_guard guard(soundLock);
  // Another thread may have loaded or renamed the sound meanwhile; then its result stands.
  if (buffer != nullptr || !fileName.has_value() || *fileName != name) return buffer != nullptr;
  buffer = std::move(made);
  return true;
}

bool DirectSoundObject::Play(PlayMode mode) {
  looping = mode == PlayMode::Looping ? 1 : 0;
  playing = 1;
  if (number == 0) return true;
  bool stream;
  {
    std::lock_guard guard(soundLock);
    stream = streamReady == 1;
  }
  // A sound that was only named (a loaded save, SoundPlay while skipping) is decoded at its first play.
  if (!stream) (void)LoadStatic();

  std::lock_guard guard(soundLock);
  if (streamReady == 1) return PlayStream();
  if (buffer == nullptr) return true;
  // The level is in place before the buffer plays: a mixing pass between the two would otherwise play the
  // start of the sound at the old level (silent here). A level the buffer refuses leaves it silent.
  (void)buffer->SetVolume(platform::AttenuationSilent);
  (void)SetVolume(volume);
  // No rewind: a sound stopped half-way goes on from there.
  return buffer->Play(looping == 1);
}

bool DirectSoundObject::PlayStream() {
  const uint8_t wasPlaying = playing;
  const uint8_t wasLooping = looping;
  (void)Stop();
  looping = wasLooping;
  playing = wasPlaying;
  previousBuffer.reset();
  platform::PcmFormat format;
  if (buffer == nullptr || !buffer->GetFormat(format)) return false;
  previousBuffer = std::move(buffer);
  if (!platform::SoundBuffer::Create(format, StreamRingBytes, buffer)) return false;
  (void)buffer->SetVolume(platform::AttenuationSilent);
  writeOffset = 0;
  lastChunkStart = 0;
  (void)buffer->SetCurrentPosition(0);
  if (decoder != nullptr) (void)decoder->Rewind();
  silentChunkCount = 0;  // a stream played again ends at its own end, not at the first chunk
  (void)Refill();        // the first chunk
  (void)Refill();        // nothing to do yet
  streamEvent = std::make_unique<platform::Event>(platform::Event::Reset::Manual);
  (void)soundStreamThread.Register(streamEvent.get(), this);
  (void)SetVolume(volume);         // before playing, as for a static sound
  return buffer->Play(true);       // a ring always loops; the end of a stream is found by Refill
}

bool DirectSoundObject::Stop() {
  std::lock_guard guard(soundLock);
  const bool fading = fadeSpeed != 0.0;
  fadeSpeed = 0.0;
  stopAfterFade = 0;
  deleteWhenFinished = 0;
  if (fading) deleteAfterFade = 0;  // a sound whose delete fade has ended keeps the flag for the manager
  if (number != 0 && buffer != nullptr) {
    (void)buffer->SetVolume(platform::AttenuationSilent);
    (void)buffer->Stop();  // where it is: no rewind
    if (streamEvent != nullptr) {
      (void)soundStreamThread.Unregister(streamEvent.get(), this);
      streamEvent.reset();
    }
  }
  playing = 0;
  return true;
}

// The wait is bounded: a fade that the timer does not advance (the timer has stopped, or the sound is
// in no manager's list) would otherwise never end.
bool DirectSoundObject::StopWithFade(int32_t ms) {
  if (ms == 0) return Stop();
  if (number == 0) {
    playing = 0;
    return true;
  }
  {
    std::lock_guard guard(soundLock);
    if (buffer == nullptr) {
      playing = 0;
      return true;
    }
  }
  const bool advanced = owner != nullptr && owner->IsListed(serial) && fadeTimer.IsRunning();
  if (advanced) {
    StartFade(0, FadeEnd::Stop, -static_cast<double>(volume) / ms, true);
    const double speed = fadeSpeed;
    const double fadeMs = speed < 0 ? std::min(volume / -speed, LongestFadeWaitMs) : 0.0;
    const uint32_t limit = static_cast<uint32_t>(fadeMs) + FadeWaitMarginMs;
    const uint32_t start = platform::TimeGetTime();
    while (fadeSpeed != 0.0 && platform::TimeGetTime() - start < limit) platform::Sleep(FadeWaitStepMs);
  }
  (void)Stop();
  playing = 0;
  return true;
}

bool DirectSoundObject::FadeOutAndRemember() {
  rememberedVolume = volume.load();
  const uint8_t wasPlaying = playing;
  (void)StopWithFade(1000);
  playing = wasPlaying;
  return true;
}

bool DirectSoundObject::Pause() {
  if (number == 0) {
    playing = 0;
    return true;
  }
  std::lock_guard guard(soundLock);
  if (buffer != nullptr && playing == 1) (void)buffer->Stop();
  playing = 0;
  return true;
}

int32_t DirectSoundObject::GetStatus() {
  std::lock_guard guard(soundLock);
  uint32_t status = 0;
  if (buffer == nullptr || !buffer->GetStatus(status)) return SoundStatusStopped;
  if ((status & platform::BufferStatusLooping) != 0) {
    // A stream's ring always loops; a stream played once reports as such.
    return streamed == 1 && looping == 0 ? SoundStatusPlayingOnce : SoundStatusLooping;
  }
  return (status & platform::BufferStatusPlaying) != 0 ? SoundStatusPlayingOnce : SoundStatusStopped;
}

bool DirectSoundObject::SetVolume(int32_t perMille) {
  volume = perMille;
  if (number == 0) return true;
  std::lock_guard guard(soundLock);
  if (buffer == nullptr) return false;
  (void)buffer->SetVolume(AttenuationOfVolume(EffectiveVolume(perMille), SoundVolumeCurve()));
  return true;
}

bool DirectSoundObject::WriteBuffer(uint32_t offset, const uint8_t* data, uint32_t size) {
  std::lock_guard guard(soundLock);
  return buffer != nullptr && WriteSoundBuffer(*buffer, offset, data, size);
}

bool DirectSoundObject::OpenStream(std::string_view names, int32_t loopBackIndexWanted) {
  Unload();
  std::lock_guard guard(soundLock);
  fileName = std::string(names);
  streamed = 1;
  if (number == 0) return false;
  if (loopBackIndexWanted >= 0) loopBackIndex = loopBackIndexWanted;
  playListIndex = 0;
  playListCount = CountPlayListItems(names);

  std::string first;
  std::vector<uint8_t> image;
  if (PlayListItem(names, 0, first) && ReadSoundFile(first, image) && SoundFileKindOf(image) == SoundFileKind::OggVorbis) {
    fileImage = std::move(image);
    auto opened = std::make_unique<OggStreamDecoder>();
    platform::PcmFormat format;
    if (opened->Open(fileImage) && opened->GetFormat(format, nullptr)) {
      decoder = std::move(opened);
      streamFormat = format;
      streamReady = 1;
      pcm.assign(StreamChunkBytes, 0);
    }
  }
  if (streamReady == 1) {
    writeOffset = 0;
    lastChunkStart = 0;
    if (platform::SoundBuffer::Create(streamFormat, StreamRingBytes, buffer)) return true;
  }
  decoder.reset();
  std::vector<uint8_t>().swap(fileImage);
  std::vector<uint8_t>().swap(pcm);
  streamReady = 0;
  return false;
}

void DirectSoundObject::OpenPlayListItem(int32_t index) {
  decoder.reset();
  std::vector<uint8_t>().swap(fileImage);
  playListIndex = index;
  std::string item;
  std::vector<uint8_t> image;
  if (!fileName.has_value() || !PlayListItem(*fileName, index, item)) return;
  if (!ReadSoundFile(item, image) || SoundFileKindOf(image) != SoundFileKind::OggVorbis) return;
  fileImage = std::move(image);
  auto opened = std::make_unique<OggStreamDecoder>();
  platform::PcmFormat format;
  if (!opened->Open(fileImage) || !opened->GetFormat(format, nullptr) || !SamePlayback(format, streamFormat)) return;
  decoder = std::move(opened);
}

void DirectSoundObject::FillChunk() {
  const size_t length = pcm.size();
  size_t filled = 0;
  int32_t endsWithoutData = 0;  // item ends since the last byte read
  int holes = 0;
  bool ended = false;
  while (filled < length) {
    int64_t got = decoder != nullptr ? decoder->Read(pcm.data() + filled, length - filled) : 0;
    if (got > 0) {
      filled += static_cast<size_t>(got);
      endsWithoutData = 0;
      holes = 0;
      continue;
    }
    if (got == OggReadHole && ++holes < MaxHolesInARow) continue;
    holes = 0;
    // The current item has ended. A stream played once ends here; a looping one goes on with the next
    // item, the loop-back item, or the loop-back item again, unless a whole round gave nothing.
    if (looping == 0 || endsWithoutData > playListCount) {
      ended = true;
      break;
    }
    ++endsWithoutData;
    if (playListIndex + 1 < playListCount) {
      OpenPlayListItem(playListIndex + 1);
    } else if (playListIndex != loopBackIndex) {
      OpenPlayListItem(loopBackIndex);
    } else if (decoder != nullptr) {
      (void)decoder->Rewind();
    }
  }
  if (!ended) return;
  std::memset(pcm.data() + filled, 0, length - filled);
  if (filled != 0) return;
  // A whole chunk of silence: the stream's last data plays in the chunk before it. The second such chunk
  // is prepared when that data has finished playing, and the stream stops.
  if (silentChunkCount >= 1) (void)Stop();
  ++silentChunkCount;
}

bool DirectSoundObject::Refill() {
  std::lock_guard guard(soundLock);
  if (buffer == nullptr) return false;
  uint32_t play = 0;
  uint32_t write = 0;
  if (!buffer->GetCurrentPosition(play, write)) return true;
  const auto length = static_cast<uint32_t>(pcm.size());
  const bool firstFill = play == 0 && write == 0 && writeOffset == 0 && lastChunkStart == 0;
  const bool due = InChunk(play, lastChunkStart, length) && !InChunk(write, writeOffset, length);
  if (!due && !firstFill) return true;
  lastChunkStart = writeOffset;
  if (streamReady != 1 || length == 0) return true;
  FillChunk();
  (void)WriteSoundBuffer(*buffer, writeOffset, pcm.data(), length);
  writeOffset = (writeOffset + length) % StreamRingBytes;
  return true;
}

}  // namespace sound
