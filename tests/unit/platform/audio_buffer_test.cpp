// The mixer's buffers, mixed by hand (AudioOutput::Manual): what the device refuses, locking in two parts,
// playing once and looping, stopping where it is, levels, cursors, other rates and the closed device; and
// SDL's dummy device, closed and opened again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "support/sound_maker.h"

namespace {

using platform::BufferLock;
using platform::PcmFormat;
using platform::SoundBuffer;

// The derived fields are byte rate = rate × channels × bits / 8 and block alignment = channels ×
// bits / 8. For 16-bit stereo at 44100 Hz that is 176400 bytes a second and 4 bytes a frame.
PcmFormat Format(uint16_t channels, uint32_t rate, uint16_t bits) {
  return PcmFormat{platform::WaveFormatPcm, channels, rate, rate * channels * bits / 8u,
                   static_cast<uint16_t>(channels * bits / 8), bits};
}

class AudioBufferTest : public testing::Test {
 protected:
  // Manual output means audio is mixed only when a test calls RenderAudio, so results do not
  // depend on timing. TearDown closes the device so no buffer outlives its test.
  void SetUp() override { ASSERT_TRUE(platform::OpenAudioDevice(platform::AudioOutput::Manual)); }
  void TearDown() override { platform::CloseAudioDevice(); }

  // A 16-bit buffer holding the samples.
  std::unique_ptr<SoundBuffer> Buffer16(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate = 44100) {
    std::unique_ptr<SoundBuffer> buffer;
    // The size is two bytes per sample. Locking the whole buffer from offset 0 never wraps, so
    // part1 holds all of it. A failed Create is recorded by EXPECT and gives nullptr.
    EXPECT_TRUE(SoundBuffer::Create(Format(channels, rate, 16), static_cast<uint32_t>(samples.size() * 2), buffer));
    if (buffer == nullptr) return nullptr;
    BufferLock locked;
    EXPECT_TRUE(buffer->Lock(0, buffer->Size(), locked));
    std::memcpy(locked.part1, samples.data(), locked.size1);
    EXPECT_TRUE(buffer->Unlock(locked));
    return buffer;
  }

  std::vector<int16_t> Render(uint32_t frames) {
    // The mix is always interleaved 16-bit stereo, two samples a frame, which is why tests read
    // out[2 × frame] for left and out[2 × frame + 1] for right.
    std::vector<int16_t> out(frames * 2);
    EXPECT_TRUE(platform::RenderAudio(out.data(), frames));
    return out;
  }
};

TEST_F(AudioBufferTest, RefusesWhatTheDeviceRefuses) {
  struct Case {
    const char* what;
    PcmFormat format;
    uint32_t bytes;
    bool accepted;
  };
  // Compressed and misaligned formats are built from a valid one with a single field changed, so
  // each refusal has a single cause.
  PcmFormat compressed = Format(2, 44100, 16);
  compressed.formatTag = 2;
  PcmFormat misaligned = Format(2, 44100, 16);
  misaligned.blockAlign = 2;
  // The accepted cases cover 1 or 2 channels, 8 or 16 bits, rates 100..200000 and sizes from 1 up
  // to MaxBufferBytes. Each refused case steps just past one of those bounds or breaks the tag or
  // alignment.
  const Case cases[] = {
      {"stereo 16-bit", Format(2, 44100, 16), 400, true},
      {"mono 8-bit", Format(1, 22050, 8), 3, true},
      {"lowest rate", Format(1, 100, 16), 2, true},
      {"highest rate", Format(2, 200000, 16), 4, true},
      {"compressed tag", compressed, 400, false},
      {"block alignment", misaligned, 400, false},
      {"no channels", Format(0, 44100, 16), 400, false},
      {"three channels", Format(3, 44100, 16), 600, false},
      {"12-bit", Format(2, 44100, 12), 600, false},
      {"rate 99", Format(1, 99, 16), 400, false},
      {"rate 200001", Format(1, 200001, 16), 400, false},
      {"size 0", Format(2, 44100, 16), 0, false},
      {"size above the limit", Format(1, 8000, 8), platform::MaxBufferBytes + 1, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<SoundBuffer> buffer;
    EXPECT_EQ(SoundBuffer::Create(c.format, c.bytes, buffer), c.accepted) << c.what;
    // On refusal the output pointer stays null, so a caller need not check both results.
    EXPECT_EQ(buffer != nullptr, c.accepted) << c.what;
  }
}

TEST_F(AudioBufferTest, LockWrapsIntoTwoPartsAndChecksItsRange) {
  std::unique_ptr<SoundBuffer> buffer;
  ASSERT_TRUE(SoundBuffer::Create(Format(2, 44100, 16), 1000, buffer));
  BufferLock locked;
  // A 300-byte lock at offset 900 of 1000 bytes wraps. Part1 is the last 100 bytes and part2 the
  // first 200, so part1 sits 900 bytes after part2.
  ASSERT_TRUE(buffer->Lock(900, 300, locked));
  EXPECT_EQ(locked.size1, 100u);
  EXPECT_EQ(locked.size2, 200u);
  ASSERT_NE(locked.part2, nullptr);
  EXPECT_EQ(locked.part1 - locked.part2, 900);
  EXPECT_TRUE(buffer->Unlock(locked));
  // An offset equal to the size, a length over the size and a zero length are each refused.
  EXPECT_FALSE(buffer->Lock(1000, 4, locked));
  EXPECT_FALSE(buffer->Lock(0, 1001, locked));
  EXPECT_FALSE(buffer->Lock(0, 0, locked));
}

TEST_F(AudioBufferTest, PlayedOnceItSoundsExactlyThenStopsAndRewinds) {
  std::vector<int16_t> samples = testsupport::SineTone(3000, 2, 44100, 441, 20000);
  auto buffer = Buffer16(samples, 2);
  ASSERT_NE(buffer, nullptr);
  ASSERT_TRUE(buffer->Play(false));
  uint32_t status = 0;
  ASSERT_TRUE(buffer->GetStatus(status));
  EXPECT_EQ(status, platform::BufferStatusPlaying);

  // 4000 frames are rendered to run past the tone: the first samples.size() values match it
  // exactly and every later one is 0.
  std::vector<int16_t> out = Render(4000);
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.begin())) << "unity gain passes samples unchanged";
  for (size_t i = samples.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "silence after the end, sample " << i;
  ASSERT_TRUE(buffer->GetStatus(status));
  // When the end is reached without looping, the status clears to 0 and the play cursor returns to
  // 0.
  EXPECT_EQ(status, 0u);
  uint32_t play = 1, write = 1;
  ASSERT_TRUE(buffer->GetCurrentPosition(play, write));
  EXPECT_EQ(play, 0u) << "a buffer played to its end returns to the start";
}

TEST_F(AudioBufferTest, LoopingWrapsWithoutAGap) {
  std::vector<int16_t> samples = testsupport::SineTone(1000, 1, 44100, 441, 10000);
  auto buffer = Buffer16(samples, 1);
  ASSERT_TRUE(buffer->Play(true));
  uint32_t status = 0;
  ASSERT_TRUE(buffer->GetStatus(status));
  EXPECT_EQ(status, platform::BufferStatusPlaying | platform::BufferStatusLooping);
  // 3500 frames run through the 1000-frame tone three and a half times, so frame f must equal
  // sample f mod 1000 on both sides.
  std::vector<int16_t> out = Render(3500);
  for (size_t frame = 0; frame < 3500; ++frame) {
    ASSERT_EQ(out[2 * frame], samples[frame % 1000]) << frame;
    ASSERT_EQ(out[2 * frame + 1], samples[frame % 1000]) << "mono goes to both sides, frame " << frame;
  }
}

TEST_F(AudioBufferTest, StopKeepsThePositionAndPlayGoesOnFromThere) {
  std::vector<int16_t> samples(4000);
  // Each sample holds its own index, so a value read back gives its position. The 4000 samples are
  // 2000 stereo frames of 4 bytes.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i);
  auto buffer = Buffer16(samples, 2);
  ASSERT_TRUE(buffer->Play(false));
  (void)Render(500);
  ASSERT_TRUE(buffer->Stop());
  EXPECT_EQ(Render(100), std::vector<int16_t>(200, 0));
  uint32_t play = 0, write = 0;
  ASSERT_TRUE(buffer->GetCurrentPosition(play, write));
  EXPECT_EQ(play, 2000u);
  EXPECT_EQ(write, play) << "a stopped buffer may be written anywhere";
  ASSERT_TRUE(buffer->Play(false));
  ASSERT_TRUE(buffer->GetCurrentPosition(play, write));
  EXPECT_GT(write, play) << "the write cursor runs ahead of a playing buffer";
  std::vector<int16_t> out = Render(10);
  // Play resumes at byte 2000, which is sample 1000. Output index 19 is frame 9's right sample,
  // 1000 + 19.
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[19], 1019);
}

TEST_F(AudioBufferTest, AttenuationSetsTheLevel) {
  struct Case {
    int32_t attenuation;
    double factor;
  };
  // Attenuation is in hundredths of a decibel: -600 is 10^(-6/20) ≈ 0.501, -2000 is 0.1 and -4000
  // is 0.01. The floor, -10000, is silent.
  const Case cases[] = {{0, 1.0}, {-600, 0.501}, {-2000, 0.1}, {-4000, 0.01}, {-10000, 0.0}};
  for (const Case& c : cases) {
    auto buffer = Buffer16(testsupport::ConstantLevel(100, 2, 30000), 2);
    ASSERT_TRUE(buffer->SetVolume(c.attenuation));
    int32_t read = 1;
    ASSERT_TRUE(buffer->GetVolume(read));
    EXPECT_EQ(read, c.attenuation);
    ASSERT_TRUE(buffer->Play(false));
    std::vector<int16_t> out = Render(50);
    // out[10] is frame 5's left sample, well inside the 100-frame level. The tolerance is 0.2 %
    // plus one step of rounding.
    EXPECT_NEAR(out[10], 30000 * c.factor, 30000 * c.factor * 0.002 + 1) << c.attenuation;
  }
  auto buffer = Buffer16(testsupport::ConstantLevel(10, 2, 1), 2);
  EXPECT_FALSE(buffer->SetVolume(1)) << "above 0 is refused";
  EXPECT_FALSE(buffer->SetVolume(-10001)) << "below -10000 is refused";
  int32_t read = 1;
  ASSERT_TRUE(buffer->GetVolume(read));
  EXPECT_EQ(read, 0) << "a refused level leaves the previous one";
}

TEST_F(AudioBufferTest, SumsClampToSixteenBits) {
  auto a = Buffer16(testsupport::ConstantLevel(100, 2, 30000), 2);
  auto b = Buffer16(testsupport::ConstantLevel(100, 2, 30000), 2);
  auto c = Buffer16(testsupport::ConstantLevel(100, 2, -30000), 1);
  ASSERT_TRUE(a->Play(false));
  ASSERT_TRUE(b->Play(false));
  // 30000 + 30000 exceeds the 16-bit range and clamps to 32767 instead of wrapping.
  EXPECT_EQ(Render(1)[0], 32767);
  ASSERT_TRUE(a->Stop());
  ASSERT_TRUE(b->Stop());
  ASSERT_TRUE(c->Play(false));
  // With a and b stopped, only c sounds, and its negative level comes through unclamped.
  EXPECT_EQ(Render(1)[0], -30000);
}

TEST_F(AudioBufferTest, OtherRatesAndEightBitSamplesAreConverted) {
  // 22050 Hz mono lasts twice as many output frames; linear interpolation puts the mean between samples.
  std::vector<int16_t> ramp = {0, 1000, 2000, 3000};
  auto slow = Buffer16(ramp, 1, 22050);
  ASSERT_TRUE(slow->Play(false));
  std::vector<int16_t> out = Render(10);
  // At half the output rate each source sample spans two frames, giving 0, 500, 1000 … 3000. Frame
  // 7 repeats 3000 because there is no next sample to move toward, and the buffer ends after that.
  const int16_t expected[] = {0, 500, 1000, 1500, 2000, 2500, 3000, 3000, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], expected[i]) << i;

  std::unique_ptr<SoundBuffer> eight;
  ASSERT_TRUE(SoundBuffer::Create(Format(2, 44100, 8), 4, eight));
  BufferLock locked;
  ASSERT_TRUE(eight->Lock(0, 4, locked));
  // 8-bit samples are unsigned with 128 as silence and are scaled by 256: 255 becomes 127 × 256
  // and 0 becomes -128 × 256.
  const uint8_t bytes[] = {128, 255, 0, 128};
  std::memcpy(locked.part1, bytes, 4);
  ASSERT_TRUE(eight->Unlock(locked));
  ASSERT_TRUE(eight->Play(false));
  out = Render(2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 127 * 256);
  EXPECT_EQ(out[2], -128 * 256);
  EXPECT_EQ(out[3], 0);
}

TEST_F(AudioBufferTest, AClosedDeviceMakesEveryBufferInert) {
  auto buffer = Buffer16(testsupport::ConstantLevel(100, 2, 1000), 2);
  ASSERT_TRUE(buffer->Play(true));
  // Closing while a looping buffer plays must make every method of that buffer fail, and must make
  // new buffers fail too.
  platform::CloseAudioDevice();
  EXPECT_FALSE(platform::IsAudioDeviceOpen());
  uint32_t status = 0, play = 0, write = 0;
  BufferLock locked;
  PcmFormat format;
  EXPECT_FALSE(buffer->Play(false));
  EXPECT_FALSE(buffer->Stop());
  EXPECT_FALSE(buffer->SetVolume(-100));
  EXPECT_FALSE(buffer->GetStatus(status));
  EXPECT_FALSE(buffer->GetCurrentPosition(play, write));
  EXPECT_FALSE(buffer->Lock(0, 4, locked));
  EXPECT_FALSE(buffer->GetFormat(format));
  std::unique_ptr<SoundBuffer> another;
  EXPECT_FALSE(SoundBuffer::Create(Format(2, 44100, 16), 4, another));

  ASSERT_TRUE(platform::OpenAudioDevice(platform::AudioOutput::Manual));
  // Reopening does not revive a buffer of the earlier device, and the new mix is silent because no
  // live buffer plays.
  EXPECT_FALSE(buffer->Play(false)) << "a buffer of an earlier device stays inert";
  EXPECT_EQ(Render(10), std::vector<int16_t>(20, 0));
}

// SDL's dummy device is paused and kept at a close and taken up again at the next opening: each opening's
// buffers play (the play cursor moves on as the device pulls the mix) and go inert at its close.
TEST(AudioDummyDevice, OpenedAgainAfterACloseItPlays) {
  // The variable is set before the first opening so SDL picks its dummy driver; the last argument
  // 1 overwrites any value already set.
  ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
  for (int opening = 0; opening < 3; ++opening) {
    SCOPED_TRACE(opening);
    ASSERT_TRUE(platform::OpenAudioDevice(platform::AudioOutput::Device));
    EXPECT_TRUE(platform::IsAudioDeviceOpen());
    std::unique_ptr<SoundBuffer> buffer;
    ASSERT_TRUE(SoundBuffer::Create(Format(2, 44100, 16), 44100 * 4, buffer));
    ASSERT_TRUE(buffer->Play(false));
    uint32_t play = 0, write = 0;
    // The loop polls for up to 400 × 5 ms = 2 s for the device thread to pull enough of the mix to
    // move the play cursor.
    for (int wait = 0; wait < 400 && play == 0; ++wait) {
      platform::Sleep(5);
      ASSERT_TRUE(buffer->GetCurrentPosition(play, write));
    }
    EXPECT_GT(play, 0u) << "the device pulls the mix";
    platform::CloseAudioDevice();
    EXPECT_FALSE(platform::IsAudioDeviceOpen());
    EXPECT_FALSE(buffer->Play(false));
  }
}

TEST_F(AudioBufferTest, TheOneVoicePlayerKeepsItsOwnCopy) {
  std::vector<int16_t> samples = testsupport::ConstantLevel(100, 2, 1234);
  std::vector<uint8_t> image = testsupport::MakeWave16(samples, 2, 44100);
  ASSERT_TRUE(platform::PlayWaveImage(image.data(), image.size(), false));
  // Overwriting the image right after the call still leaves the output at 1234, which shows the
  // player keeps its own copy.
  std::fill(image.begin(), image.end(), 0xEE);  // the caller may free or reuse its image at once
  EXPECT_TRUE(platform::IsWaveImagePlaying());
  std::vector<int16_t> out = Render(150);
  EXPECT_EQ(out[0], 1234);
  // 100 stereo frames end at index 199, so index 200 is the first silent sample and playback has
  // stopped.
  EXPECT_EQ(out[199], 1234);
  EXPECT_EQ(out[200], 0);
  EXPECT_FALSE(platform::IsWaveImagePlaying());

  std::vector<uint8_t> looping = testsupport::MakeWave16(samples, 2, 44100);
  ASSERT_TRUE(platform::PlayWaveImage(looping.data(), looping.size(), true));
  // Looping still sounds at 300 frames, three times the length of the sound, until StopWaveImage
  // silences it.
  EXPECT_EQ(Render(300)[599], 1234);
  platform::StopWaveImage();
  EXPECT_EQ(Render(1)[0], 0);
  // Cut to its first 20 bytes, the image holds no playable PCM and is refused.
  EXPECT_FALSE(platform::PlayWaveImage(looping.data(), 20, false)) << "no playable PCM";
}

}  // namespace
