// The fall-back mode: only sound 0 sounds, through the one-voice player.
#include "sound/play_sound_object.h"
#include "unit/sound/sound_fixture.h"

namespace {

using sound::PlayMode;
using sound::SoundObject;

class PlaySoundObjectTest : public soundtest::SoundTest {
 protected:
  // The base SetUp selects DirectSound, so PlaySound mode is set only after it has run; the base
  // TearDown selects PlaySound again.
  void SetUp() override {
    SoundTest::SetUp();
    sound::soundDeviceMode = sound::SoundDeviceMode::PlaySound;
  }
};

TEST_F(PlaySoundObjectTest, OnlySoundZeroSounds) {
  // 100 stereo frames held at 2500, so among the 120 frames rendered below, sample 200 (frame 100,
  // left channel) lies past the sound's end.
  WriteFile("a.wav", testsupport::MakeWave16(testsupport::ConstantLevel(100, 2, 2500), 2, 44100));
  SoundObject* zero = manager.CreateSound(0);
  SoundObject* five = manager.CreateSound(5);
  ASSERT_NE(dynamic_cast<sound::PlaySoundObject*>(zero), nullptr);
  EXPECT_TRUE(zero->Load("a.wav"));
  EXPECT_FALSE(five->Load("a.wav"));
  EXPECT_EQ(five->fileName, "a.wav") << "remembered";
  // Sound 5 never loaded, yet its failed play still sets playing to 1.
  EXPECT_FALSE(five->PlayOnce());
  EXPECT_EQ(five->playing, 1);
  EXPECT_EQ(Render(1)[0], 0);
  EXPECT_TRUE(zero->PlayOnce());
  std::vector<int16_t> out = Render(120);
  EXPECT_EQ(out[0], 2500);
  EXPECT_EQ(out[2 * 100], 0);
  EXPECT_EQ(zero->GetStatus(), sound::SoundStatusStopped) << "always 0 in this mode";

  EXPECT_TRUE(zero->Play(PlayMode::Looping));
  // Looping repeats the 100 frames, so frame 299 still holds the level.
  EXPECT_EQ(Render(300)[2 * 299], 2500);
  EXPECT_TRUE(zero->Stop());
  EXPECT_EQ(zero->playing, 0);
  EXPECT_EQ(Render(1)[0], 0);
  EXPECT_FALSE(five->Stop());
}

TEST_F(PlaySoundObjectTest, AnOggSoundZeroIsPlayedAsAWaveImage) {
  std::vector<int16_t> tone = testsupport::SineTone(2000, 2, 44100, 440, 9000);
  WriteFile("a.ogg", testsupport::EncodeOgg(tone, 2, 44100));
  SoundObject* zero = manager.CreateSound(0);
  ASSERT_TRUE(zero->Load("a.ogg"));
  // 2000 stereo 16-bit frames make 8000 bytes; the other 46 are the rest of the wave image.
  EXPECT_EQ(zero->pcm.size(), 46u + 8000u);
  ASSERT_TRUE(zero->PlayOnce());
  EXPECT_GT(testsupport::PeakInFrames(Render(2000), 0, 2000), 6000);
}

}  // namespace
