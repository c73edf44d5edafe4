// Feeds arbitrary bytes to the Ogg Vorbis decoders: the whole-file decoder, the WAVE converter of the
// fall-back mode, and the streaming decoder with a rewind, as a stream's refills read it.
#include <cstdint>
#include <span>
#include <vector>

#include "sound/ogg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  platform::PcmFormat format;
  std::vector<uint8_t> pcm;
  (void)sound::DecodeOggToPcm(bytes, format, pcm);
  std::vector<uint8_t> wave;
  (void)sound::DecodeOggToWave(bytes, wave);
  sound::OggStreamDecoder decoder;
  if (!decoder.Open(bytes) || !decoder.GetFormat(format, nullptr)) return 0;
  std::vector<uint8_t> chunk(16384);
  for (int pass = 0; pass < 2; ++pass) {
    for (int reads = 0; reads < 64; ++reads) {
      int64_t got = decoder.Read(chunk.data(), chunk.size());
      if (got == 0 || (got < 0 && got != sound::OggReadHole)) break;
    }
    (void)decoder.Rewind();
  }
  return 0;
}
