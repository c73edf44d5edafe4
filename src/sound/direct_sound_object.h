// DirectSoundObject: the sound kind used whenever the output works. Each sound has a buffer of the mixer:
// a static buffer holding the whole decoded sound, or, for a stream, a 640000-byte ring that the sound
// stream thread refills in two halves of 320000 bytes from an Ogg Vorbis play list.
//
// Sound number 0 is a silent placeholder in this mode: its name is kept, nothing is loaded or played.
//
// Decoding a static sound happens outside soundLock and the finished buffer is swapped in under it, so a
// long decode never holds up the stream refills or the fades. Every use of `buffer` happens under
// soundLock. A stream item that is missing, is not Ogg Vorbis, or has another format than the stream is
// skipped; a looping play list that yields no sound at all plays silence and ends like a stream played
// once.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio.h"
#include "platform/sync.h"
#include "sound/ogg_decoder.h"
#include "sound/sound_object.h"

namespace sound {

constexpr uint32_t StreamRingBytes = 640000;
constexpr uint32_t StreamChunkBytes = 320000;

class DirectSoundObject : public SoundObject {
 public:
  DirectSoundObject() = default;
  ~DirectSoundObject() override;  // Unload

  void Unload() override;
  bool Load(std::string_view name) override;
  bool Play(PlayMode mode) override;
  bool Stop() override;
  bool StopWithFade(int32_t ms) override;
  bool FadeOutAndRemember() override;
  bool Pause() override;
  int32_t GetStatus() override;
  bool SetVolume(int32_t perMille) override;
  bool Refill() override;
  bool OpenStream(std::string_view names, int32_t loopBackIndexWanted) override;

  // Copies data into the buffer at the ring offset. False without a buffer or when the copy fails.
  bool WriteBuffer(uint32_t offset, const uint8_t* data, uint32_t size);

  // --- fields (guarded by soundLock) ---
  std::unique_ptr<platform::Event> streamEvent;  // identifies the stream's registration while it plays
  std::unique_ptr<platform::SoundBuffer> buffer;
  std::unique_ptr<platform::SoundBuffer> previousBuffer;  // the ring a later Play replaced
  int32_t streamReady = 0;                       // 1 while the Ogg Vorbis stream is open
  std::unique_ptr<OggStreamDecoder> decoder;     // of the current play-list item
  uint32_t writeOffset = 0;                      // ring offset of the next chunk (0 or 320000)
  uint32_t lastChunkStart = 0;                   // ring offset of the chunk written last
  int32_t playListIndex = 0;                     // item being decoded
  int32_t silentChunkCount = 0;                  // whole silent chunks written after the stream ended

 private:
  // Decodes fileName into a static buffer when there is none yet; true when a buffer exists afterwards.
  bool LoadStatic();
  // Makes item `index` the current one: reads it and opens its decoder when it is Ogg Vorbis of the
  // stream's format. playListIndex := index either way.
  void OpenPlayListItem(int32_t index);
  // Fills pcm with the next chunk of the stream (decoding, moving through the play list, or silence).
  void FillChunk();
  bool PlayStream();

  platform::PcmFormat streamFormat;  // the format of item 0, which every item must share
  int32_t playListCount = 0;         // items of the play list
};

}  // namespace sound
