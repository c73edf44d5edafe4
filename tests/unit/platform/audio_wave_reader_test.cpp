// The RIFF WAVE reader over well-formed variants and damaged files.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio_wave_reader.h"
#include "platform/byte_fields.h"
#include "support/sound_maker.h"

namespace {

using testsupport::MakeWave;
using testsupport::WaveLayout;

// The eight sample bytes that every image carries; each well-formed case expects exactly these
// back.
const std::vector<uint8_t> someData = {1, 2, 3, 4, 5, 6, 7, 8};

// One read's outcome: the reader's verdict, the format it filled in and a copy of the samples.
struct Read {
  bool ok = false;
  platform::PcmFormat format;
  std::vector<uint8_t> samples;
};

// ReadRiffWave hands back a span into the image. Callers pass a temporary from MakeWave, so the
// bytes are copied before that image goes away.
Read ReadImage(const std::vector<uint8_t>& image) {
  Read result;
  std::span<const uint8_t> samples;
  result.ok = platform::ReadRiffWave(image, result.format, samples);
  result.samples.assign(samples.begin(), samples.end());
  return result;
}

TEST(AudioWaveReader, ReadsTheLayoutsFilesUse) {
  struct Case {
    const char* what;
    WaveLayout layout;
  };
  const Case cases[] = {
      {"16-byte fmt", {}},
      {"18-byte fmt", {.fmtSize = 18}},
      {"LIST chunk first, odd size padded", {.listChunkFirst = true}},
      {"8-bit mono 11025", {.channels = 1, .rate = 11025, .bits = 8}},
      {"three channels are read; the buffer refuses them", {.channels = 3}},
  };
  for (const Case& c : cases) {
    Read read = ReadImage(MakeWave(c.layout, someData));
    ASSERT_TRUE(read.ok) << c.what;
    EXPECT_EQ(read.samples, someData) << c.what;
    EXPECT_EQ(read.format.channels, c.layout.channels) << c.what;
    EXPECT_EQ(read.format.samplesPerSecond, c.layout.rate) << c.what;
    EXPECT_EQ(read.format.bitsPerSample, c.layout.bits) << c.what;
    // blockAlign must equal channels times bytes per sample; for the 8-bit mono case that is 1 * 8
    // / 8 = 1.
    EXPECT_EQ(read.format.blockAlign, c.layout.channels * c.layout.bits / 8) << c.what;
  }
}

// Field offsets of MakeWave's image with a 16-byte fmt chunk.
constexpr size_t RiffSize = 4, FmtSize = 16, FormatTag = 20, DataSize = 40, DataStart = 44;

TEST(AudioWaveReader, DamagedFilesGiveNothing) {
  const std::vector<uint8_t> good = MakeWave({}, someData);
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  };
  // Each damaged image is the good one with one little-endian 32-bit field overwritten at an
  // offset from the table above.
  auto with = [&](size_t offset, uint32_t value) {
    std::vector<uint8_t> image = good;
    platform::WriteU32(image.data() + offset, value);
    return image;
  };
  // Keeps only the first size bytes. For example, DataStart - 8 = 36 ends the image just after the
  // fmt chunk, before the data chunk's header.
  auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size)); };
  std::vector<uint8_t> compressed = good;
  platform::WriteU16(compressed.data() + FormatTag, 2);
  std::vector<uint8_t> notWave = good;
  // Offset 8 holds the form type that follows "RIFF" and its size field, so changing one byte
  // there is enough to make the file not WAVE.
  notWave[8] = 'X';
  std::vector<uint8_t> dataFirst = good;
  // Swap the two chunks: "data" (8 + 8 bytes) first, then "fmt " (8 + 16).
  std::vector<uint8_t> fmt(good.begin() + 12, good.begin() + 36), data(good.begin() + 36, good.end());
  // The 12-byte RIFF header is kept and both chunks are appended in reverse order. The length and
  // every byte stay the same; only the chunk order differs.
  dataFirst.resize(12);
  dataFirst.insert(dataFirst.end(), data.begin(), data.end());
  dataFirst.insert(dataFirst.end(), fmt.begin(), fmt.end());
  const Case cases[] = {
      {"empty", {}},
      {"RIFF size 0", with(RiffSize, 0)},
      {"data size 0xFFFFFFFF", with(DataSize, 0xFFFFFFFF)},
      {"data size past the end", with(DataSize, 9)},
      {"truncated samples", cut(DataStart + 4)},
      {"no data chunk", cut(DataStart - 8)},
      {"fmt chunk of 14 bytes", with(FmtSize, 14)},
      {"fmt size 0xFFFFFFFF", with(FmtSize, 0xFFFFFFFF)},
      {"compressed format tag", compressed},
      {"not WAVE", notWave},
      {"data before fmt", dataFirst},
      {"cut inside the fmt fields", cut(30)},
  };
  for (const Case& c : cases) EXPECT_FALSE(ReadImage(c.image).ok) << c.what;
}

TEST(AudioWaveReader, ARiffSizePastTheFileIsCutToTheFile) {
  Read read = ReadImage([] {
    std::vector<uint8_t> image = MakeWave({}, someData);
    platform::WriteU32(image.data() + RiffSize, 0xFFFFFFFF);
    return image;
  }());
  // The RIFF size claims far more than the image holds, yet the read succeeds with the full
  // samples: the size is bounded by the image's own length.
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.samples, someData);
  Read empty = ReadImage(MakeWave({}, {}));
  ASSERT_TRUE(empty.ok) << "a data chunk of 0 bytes is read; it holds no sound";
  EXPECT_TRUE(empty.samples.empty());
}

}  // namespace
