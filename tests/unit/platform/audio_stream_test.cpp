// Mixer streams, mixed by hand (AudioOutput::Manual): the stepped fade counts played frames, so every
// frame of it has the level of its step whatever the size of the mixing passes, and it reports its end
// only once the silent step has played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_stream.h"

namespace {

constexpr int16_t Level = 20000;

class AudioStreamTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::OpenAudioDevice(platform::AudioOutput::Manual)); }
  void TearDown() override { platform::CloseAudioDevice(); }
};

// A stream whose source gives every frame at Level on both channels.
std::unique_ptr<platform::AudioStream> ConstantStream() {
  std::unique_ptr<platform::AudioStream> stream;
  EXPECT_TRUE(platform::AudioStream::Create(
      [](int16_t* out, uint32_t frames) {
        std::fill(out, out + size_t{frames} * 2, Level);
        return frames;
      },
      stream));
  return stream;
}

TEST_F(AudioStreamTest, ASteppedFadeHoldsEachLevelForItsFramesAndEndsAfterTheSilentStep) {
  struct Case {
    const char* what;
    int32_t stepPerMille;
    uint32_t stepFrames;
    uint32_t passFrames;  // frames mixed per call, across the steps' boundaries
    float gain;           // the stream's own gain, which the fade scales
  };
  const Case cases[] = {
      {"the CD line's 51 steps of 10 ms", 20, 441, 1000, 1.0f},
      {"passes shorter than a step", 20, 441, 97, 1.0f},
      {"a step that does not divide 1000", 300, 50, 64, 1.0f},
      {"from a lowered gain", 250, 100, 333, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<platform::AudioStream> stream = ConstantStream();
    ASSERT_NE(stream, nullptr);
    stream->SetGain(c.gain);
    ASSERT_TRUE(stream->Play());
    stream->FadeOutInSteps(c.stepPerMille, c.stepFrames);
    const int32_t silentStep = (1000 + c.stepPerMille - 1) / c.stepPerMille;
    const uint32_t total = c.stepFrames * static_cast<uint32_t>(silentStep + 1);

    std::vector<int16_t> out;
    std::vector<int16_t> pass(size_t{c.passFrames} * 2);
    while (out.size() / 2 < total) {
      EXPECT_FALSE(stream->FadeFinished()) << "after " << out.size() / 2 << " frames";
      ASSERT_TRUE(platform::RenderAudio(pass.data(), c.passFrames));
      out.insert(out.end(), pass.begin(), pass.end());
    }
    EXPECT_TRUE(stream->FadeFinished());
    int wrong = 0;
    for (uint32_t frame = 0; frame < out.size() / 2; ++frame) {
      const int32_t level = std::max<int32_t>(1000 - static_cast<int32_t>(frame / c.stepFrames) * c.stepPerMille, 0);
      const int expected = static_cast<int>(std::lround(Level * c.gain * static_cast<float>(level) / 1000.0f));
      if (std::abs(out[2 * size_t{frame}] - expected) > 1 && ++wrong <= 5)
        ADD_FAILURE() << "frame " << frame << ": expected " << expected << "; got " << out[2 * size_t{frame}];
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(AudioStreamTest, AFadeOfAStreamThatNoLongerPlaysCountsAsFinished) {
  std::unique_ptr<platform::AudioStream> stream = ConstantStream();
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(stream->FadeFinished()) << "no fade was asked for";
  ASSERT_TRUE(stream->Play());
  stream->FadeOutInSteps(20, 441);
  EXPECT_FALSE(stream->FadeFinished());
  platform::CloseAudioDevice();
  EXPECT_TRUE(stream->FadeFinished()) << "the device closed: nothing is left to wait for";
}

}  // namespace
