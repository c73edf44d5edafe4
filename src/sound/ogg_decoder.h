// Ogg Vorbis decoding (platform/vorbis_file.h) from a file image in memory: the memory stream and its
// callbacks, the streaming decoder of the sound streams, a whole-file decoder to PCM, and a converter
// into a RIFF WAVE image for the one-voice player of the fall-back mode.
//
// Decoded samples are always 16-bit signed little-endian, interleaved. Lengths come from the stream's
// stated sample count, so they are exact to the sample; a stream that states no length, or one
// whose PCM would exceed the largest buffer (platform::MaxBufferBytes), is not decoded whole. A chained
// stream is read only as long as its sections keep the first section's channels and rate.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio.h"
#include "platform/vorbis_file.h"

namespace sound {

// The decoder's result for a gap in the data; the next read goes on after it.
constexpr int64_t OggReadHole = platform::VorbisReadHole;

// The data source of the decoder: an image owned by the caller, read from position onwards. Seeks
// outside the image are refused, so no read ever leaves it.
struct OggMemoryStream {
  const uint8_t* data = nullptr;
  uint64_t position = 0;
  uint64_t size = 0;

  // The callbacks of the decoder's data source (platform::VorbisSource); `stream` is the OggMemoryStream.
  static size_t Read(void* destination, size_t itemSize, size_t itemCount, void* stream);
  static int Seek(void* stream, int64_t offset, int origin);  // 0, or -1 for a target outside the image
  static long Tell(void* stream);
  static int Close(void* stream);  // the image belongs to the caller: nothing to do
};

class OggStreamDecoder {
 public:
  OggStreamDecoder();
  ~OggStreamDecoder();  // Close
  OggStreamDecoder(const OggStreamDecoder&) = delete;
  OggStreamDecoder& operator=(const OggStreamDecoder&) = delete;

  // Opens the decoder on the image, which must outlive it. False when it is not a Vorbis stream.
  [[nodiscard]] bool Open(std::span<const uint8_t> image);
  void Close();
  // The PCM format of the stream {1, channels, rate, rate × channels × 2, channels × 2, 16} and, when
  // asked for, its whole length in bytes. False when the decoder is not open, the stream has no usable
  // channel count or rate, or (when a length is asked for) its length is unknown or above MaxBufferBytes.
  [[nodiscard]] bool GetFormat(platform::PcmFormat& format, uint32_t* totalBytes);
  // Decodes up to length bytes (whole frames). The bytes read; 0 at the end of the stream; a negative
  // decoder error (such as OggReadHole) when an error came before any byte.
  int64_t Read(uint8_t* buffer, size_t length);
  // Back to the start of the stream.
  bool Rewind();
  bool IsOpen() const { return file.IsOpen(); }

 private:
  OggMemoryStream stream;
  platform::VorbisFile file;
  // The first section's shape: the stream's format, and what later sections must keep to be read on.
  int firstChannels = 0;
  long firstRate = 0;
};

// The whole stream as PCM: the stated length, the part that does not decode left as silence. False (no
// output) when it cannot be opened or its length is unusable.
[[nodiscard]] bool DecodeOggToPcm(std::span<const uint8_t> image, platform::PcmFormat& format,
                                  std::vector<uint8_t>& pcm);

// The stream as a RIFF WAVE image (a 46-byte header, then the decoded samples). Returns the image's size,
// or -1 when the stream cannot be opened (a line on standard error) or fails while decoding.
int64_t DecodeOggToWave(std::span<const uint8_t> image, std::vector<uint8_t>& wave);

}  // namespace sound
