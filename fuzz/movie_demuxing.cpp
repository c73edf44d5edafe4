// Feeds arbitrary bytes to the movie decoder as a movie in memory: opening (demuxing and finding the
// streams), decoding a few pictures and runs of sound, and converting the pictures.
#include <cstdint>
#include <vector>

#include "platform/movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<platform::MovieDecoder> decoder;
  if (!platform::MovieDecoder::OpenMemory(std::vector<uint8_t>(data, data + size), decoder)) return 0;
  decoder->SetPictureSize(64, 48);
  std::vector<uint32_t> pixels;
  std::vector<int16_t> sound;
  int64_t timeMs = 0;
  for (int step = 0; step < 64; ++step) {
    const platform::MovieDecoder::Item item = decoder->Next(timeMs, sound);
    if (item == platform::MovieDecoder::Item::End) break;
    if (item == platform::MovieDecoder::Item::Picture) (void)decoder->TakePicture(pixels);
    sound.clear();
  }
  return 0;
}
