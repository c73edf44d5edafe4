// Ogg Vorbis decoding from memory: exact lengths, the WAVE image of the fall-back mode, damaged streams
// and the memory stream's seeks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/byte_fields.h"
#include "sound/ogg_decoder.h"
#include "support/sound_maker.h"

namespace {

using sound::DecodeOggToPcm;
using sound::DecodeOggToWave;

// Each case gives frames, channels and rate. The cases include a single frame and an odd 70001
// frames. The decoded size must be frames × channels × 2 bytes: for the mono 22050 Hz case that is
// 24690 bytes, with blockAlign 2 and 44100 bytes per second.
TEST(OggDecoder, DecodesToExactlyTheEncodedLength) {
  struct Case {
    int frames, channels, rate;
  };
  const Case cases[] = {{44100, 2, 44100}, {12345, 1, 22050}, {1, 2, 48000}, {70001, 2, 44100}};
  for (const Case& c : cases) {
    std::vector<uint8_t> image =
        testsupport::EncodeOgg(testsupport::SineTone(c.frames, c.channels, c.rate, 440, 8000), c.channels, c.rate);
    platform::PcmFormat format;
    std::vector<uint8_t> pcm;
    ASSERT_TRUE(DecodeOggToPcm(image, format, pcm)) << c.frames;
    EXPECT_EQ(pcm.size(), size_t(c.frames) * c.channels * 2) << c.frames;
    EXPECT_EQ(format.channels, c.channels);
    EXPECT_EQ(format.samplesPerSecond, uint32_t(c.rate));
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.blockAlign, c.channels * 2);
    EXPECT_EQ(format.avgBytesPerSecond, uint32_t(c.rate * c.channels * 2));
  }
}

TEST(OggDecoder, TheWaveImageOfAMonoFileDescribesIt) {
  std::vector<uint8_t> image = testsupport::EncodeOgg(testsupport::SineTone(8000, 1, 16000, 440, 8000), 1, 16000);
  std::vector<uint8_t> wave;
  // 8000 mono frames at 16 bits make 16000 data bytes. The 46-byte header is 12 bytes of RIFF
  // header, 8 + 18 bytes of fmt chunk, and 8 bytes of data chunk header; the RIFF size is the
  // total minus 8, which is 16000 + 38.
  ASSERT_EQ(DecodeOggToWave(image, wave), 46 + 16000);
  ASSERT_EQ(wave.size(), 46u + 16000u);
  EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
  EXPECT_EQ(platform::ReadU32(&wave[4]), 16000u + 38u);
  EXPECT_EQ(std::string(wave.begin() + 8, wave.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(platform::ReadU32(&wave[16]), 18u);
  // The fields at offsets 20 to 34 are the format tag 1, 1 channel, 16000 Hz, 32000 bytes per
  // second, block align 2 and 16 bits.
  EXPECT_EQ(platform::ReadU16(&wave[20]), 1);
  EXPECT_EQ(platform::ReadU16(&wave[22]), 1);
  EXPECT_EQ(platform::ReadU32(&wave[24]), 16000u);
  EXPECT_EQ(platform::ReadU32(&wave[28]), 32000u);
  EXPECT_EQ(platform::ReadU16(&wave[32]), 2);
  EXPECT_EQ(platform::ReadU16(&wave[34]), 16);
  EXPECT_EQ(std::string(wave.begin() + 38, wave.begin() + 42), "data");
  EXPECT_EQ(platform::ReadU32(&wave[42]), 16000u);
}

TEST(OggDecoder, ANonOggImageIsRefused) {
  // The image starts with the "OggS" page marker but holds no valid page. Every entry point
  // refuses it, as DecodeOggToPcm does an empty image; a Read of 0 bytes on the failed decoder
  // gives 0.
  const std::vector<uint8_t> notOgg = {'O', 'g', 'g', 'S', 0, 1, 2, 3};
  platform::PcmFormat format;
  std::vector<uint8_t> pcm, wave;
  EXPECT_FALSE(DecodeOggToPcm(notOgg, format, pcm));
  EXPECT_EQ(DecodeOggToWave(notOgg, wave), -1);
  EXPECT_FALSE(DecodeOggToPcm({}, format, pcm));
  sound::OggStreamDecoder decoder;
  EXPECT_FALSE(decoder.Open(notOgg));
  EXPECT_EQ(decoder.Read(pcm.data(), 0), 0);
}

// The Ogg page checksum (polynomial 0x04C11DB7, not reflected, over the page with its checksum field 0).
uint32_t OggChecksum(const uint8_t* page, size_t size) {
  // Each byte is moved into the top 8 bits and then shifted out bit by bit, starting from 0 with
  // no final inversion.
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= uint32_t{page[i]} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// Makes the last page claim `extra` more samples than were encoded (its granule position moved on).
void ClaimMoreSamples(std::vector<uint8_t>& image, uint64_t extra) {
  size_t last = 0;
  // The scan keeps the offset of the last "OggS" marker, and that page runs to the end of the
  // image.
  for (size_t i = 0; i + 4 <= image.size(); ++i)
    if (std::memcmp(&image[i], "OggS", 4) == 0) last = i;
  uint64_t granule = 0;
  // The granule position is the 8 bytes at page offset 6.
  std::memcpy(&granule, &image[last + 6], 8);
  granule += extra;
  std::memcpy(&image[last + 6], &granule, 8);
  // The checksum field at offset 22 must be 0 while the page's checksum is computed, so it is
  // cleared first and then written.
  platform::WriteU32(&image[last + 22], 0);
  platform::WriteU32(&image[last + 22], OggChecksum(&image[last], image.size() - last));
}

TEST(OggDecoder, AStreamThatDecodesShortOfItsStatedLengthIsPaddedWithSilence) {
  // Long enough for several pages: the first page's start stays as encoded.
  std::vector<int16_t> tone = testsupport::SineTone(100000, 2, 44100, 440, 8000);
  std::vector<uint8_t> image = testsupport::EncodeOgg(tone, 2, 44100);
  ClaimMoreSamples(image, 5000);
  platform::PcmFormat format;
  std::vector<uint8_t> pcm;
  ASSERT_TRUE(DecodeOggToPcm(image, format, pcm));
  // The claimed 100000 + 5000 frames at 4 bytes a frame give 420000 bytes.
  ASSERT_EQ(pcm.size(), (100000u + 5000u) * 4) << "the stated length";
  // The last 4000 frames lie inside the 5000 added frames, so they must be zero. The first 1000
  // frames are part of the tone, so they must not all be zero.
  EXPECT_TRUE(std::all_of(pcm.end() - 4 * 4000, pcm.end(), [](uint8_t b) { return b == 0; }))
      << "what did not decode is silence";
  EXPECT_FALSE(std::all_of(pcm.begin(), pcm.begin() + 4000, [](uint8_t b) { return b == 0; }));
}

TEST(OggDecoder, TheMemoryStreamNeverLeavesItsImage) {
  const uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  sound::OggMemoryStream stream{data, 0, sizeof data};
  uint8_t out[16] = {};
  // Position 8 of the 10-byte image leaves 2 bytes, so asking for 16 one-byte items reads bytes 8
  // and 9.
  EXPECT_EQ(sound::OggMemoryStream::Seek(&stream, 8, SEEK_SET), 0);
  EXPECT_EQ(sound::OggMemoryStream::Read(out, 1, 16, &stream), 2u);
  EXPECT_EQ(out[1], 9);
  // A seek past the end, before the start, or far beyond the image is refused with -1.
  EXPECT_EQ(sound::OggMemoryStream::Seek(&stream, 11, SEEK_SET), -1);
  EXPECT_EQ(sound::OggMemoryStream::Seek(&stream, -11, SEEK_END), -1);
  EXPECT_EQ(sound::OggMemoryStream::Seek(&stream, -1, SEEK_SET), -1);
  EXPECT_EQ(sound::OggMemoryStream::Seek(&stream, int64_t{1} << 40, SEEK_CUR), -1);
  EXPECT_EQ(sound::OggMemoryStream::Tell(&stream), 10) << "a refused seek leaves the position";
  // A seek of -4 from the end goes to position 6. The read then asks for 5 items of 3 bytes, gets
  // the 4 bytes left, and the next read gets 0.
  EXPECT_EQ(sound::OggMemoryStream::Seek(&stream, -4, SEEK_END), 0);
  EXPECT_EQ(sound::OggMemoryStream::Read(out, 3, 5, &stream), 4u) << "cut to the bytes left";
  EXPECT_EQ(sound::OggMemoryStream::Read(out, 3, 5, &stream), 0u);
}

}  // namespace
