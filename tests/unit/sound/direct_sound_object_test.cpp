// Sounds with a buffer of their own: sound 0, static sounds and joined lists, and streams over play lists
// mixed by hand with the stream thread's passes run in between.
#include <algorithm>
#include <cstring>
#include <vector>

#include "sound/direct_sound_object.h"
#include "sound/ogg_decoder.h"
#include "unit/sound/sound_fixture.h"

namespace {

using sound::PlayMode;
using sound::SoundObject;
using soundtest::SoundTest;

// Each frame of a 16-bit stereo stream is 4 bytes (2 channels of 2 bytes), so this is the number
// of frames one stream chunk holds; the stream tests measure their lengths and refills in these
// units.
constexpr uint32_t ChunkFrames = sound::StreamChunkBytes / 4;  // of a 16-bit stereo stream

// Builds on SoundTest's manager, WriteFile, Render and RenderStreaming, adding two writers of test
// files.
class DirectSoundObjectTest : public SoundTest {
 protected:
  // Writes an Ogg Vorbis file of a tone and returns its decoded samples.
  std::vector<int16_t> WriteOgg(const std::string& name, int frames, double frequency) {
    // The tone is a stereo 44100 Hz sine at amplitude 12000. The samples returned are decoded from
    // the same image, so the tests compare against the decoder's output rather than the sine,
    // which a lossy encoding does not give back exactly.
    std::vector<uint8_t> image = testsupport::EncodeOgg(testsupport::SineTone(frames, 2, 44100, frequency, 12000), 2, 44100);
    WriteFile(name, image);
    return testsupport::DecodedOgg(image);
  }
  // Every sample of the stereo 16-bit WAVE file equals `level`, so any single rendered sample
  // shows which file is sounding and at what gain.
  void WriteLevel(const std::string& name, int frames, int16_t level) {
    WriteFile(name, testsupport::MakeWave16(testsupport::ConstantLevel(frames, 2, level), 2, 44100));
  }
};

// Sound 0 takes a Load and a PlayOnce and keeps the name, but it has no buffer: its status stays
// stopped and 10 frames render as 20 zero samples. Its OpenStream fails yet still marks the sound
// as streamed.
TEST_F(DirectSoundObjectTest, SoundZeroIsASilentPlaceholder) {
  WriteLevel("a.wav", 1000, 5000);
  SoundObject* zero = manager.CreateSound(0);
  ASSERT_NE(dynamic_cast<sound::DirectSoundObject*>(zero), nullptr);
  EXPECT_TRUE(zero->Load("a.wav"));
  EXPECT_EQ(zero->fileName, "a.wav");
  EXPECT_TRUE(zero->PlayOnce());
  EXPECT_EQ(zero->playing, 1);
  EXPECT_EQ(zero->GetStatus(), sound::SoundStatusStopped);
  EXPECT_EQ(Render(10), std::vector<int16_t>(20, 0));
  EXPECT_FALSE(zero->OpenStream("a.ogg", 0));
  EXPECT_EQ(zero->streamed, 1);
}

// Sample i of the ramp holds the value i, so a rendered sample's value tells the position it was
// played from.
TEST_F(DirectSoundObjectTest, AStoppedStaticSoundGoesOnFromWhereItStopped) {
  std::vector<int16_t> ramp(8000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i);
  WriteFile("ramp.wav", testsupport::MakeWave16(ramp, 2, 44100));
  SoundObject* sound = manager.CreateSound(3);
  ASSERT_TRUE(sound->Load("ramp.wav"));
  ASSERT_TRUE(sound->PlayOnce());
  EXPECT_EQ(sound->GetStatus(), sound::SoundStatusPlayingOnce);
  // 1000 stereo frames are 2000 samples, and the last of them carries the ramp value 1999.
  EXPECT_EQ(Render(1000)[1999], 1999);
  ASSERT_TRUE(sound->Stop());
  EXPECT_EQ(sound->playing, 0);
  EXPECT_EQ(Render(5), std::vector<int16_t>(10, 0));
  ASSERT_TRUE(sound->PlayOnce());
  // The next sample is 2000: PlayOnce after Stop goes on from the stop point instead of rewinding.
  EXPECT_EQ(Render(1)[0], 2000);
  ASSERT_TRUE(sound->Play(PlayMode::Looping));
  EXPECT_EQ(sound->GetStatus(), sound::SoundStatusLooping);
}

TEST_F(DirectSoundObjectTest, ANamedSoundIsDecodedAtItsFirstPlay) {
  WriteLevel("a.wav", 100, 700);
  SoundObject* sound = manager.CreateSound(4);
  sound->SetName("a.wav");
  // Naming a sound decodes nothing yet, so the mix stays silent until the first play.
  EXPECT_EQ(Render(1)[0], 0);
  ASSERT_TRUE(sound->PlayOnce());
  EXPECT_EQ(Render(1)[0], 700);
}

TEST_F(DirectSoundObjectTest, ATabListPlaysItsFilesOneAfterTheOther) {
  WriteLevel("a.wav", 100, 1000);
  WriteLevel("b.wav", 50, -2000);
  SoundObject* sound = manager.CreateSound(1);
  // The empty item between the two tabs and missing.wav are both skipped. a.wav's 100 frames are
  // followed directly by b.wav's 50: frame 99 is 1000, frames 100 to 149 are -2000, and frame 150
  // is silence.
  ASSERT_TRUE(sound->Load("a.wav\t\tmissing.wav\tb.wav"));
  ASSERT_TRUE(sound->PlayOnce());
  std::vector<int16_t> out = Render(200);
  EXPECT_EQ(out[2 * 99], 1000);
  EXPECT_EQ(out[2 * 100], -2000);
  EXPECT_EQ(out[2 * 149], -2000);
  EXPECT_EQ(out[2 * 150], 0);

  // Items of another format would be played as if they were of the last one: the list gives nothing.
  WriteFile("mono.wav", testsupport::MakeWave16(testsupport::ConstantLevel(50, 1, 3000), 1, 22050));
  SoundObject* mixed = manager.CreateSound(2);
  EXPECT_FALSE(mixed->Load("a.wav\tmono.wav"));
  // A 22050 Hz mono item after a 44100 Hz stereo one makes Load fail. PlayOnce still returns true,
  // and the status stays stopped.
  EXPECT_TRUE(mixed->PlayOnce()) << "a sound without a buffer plays nothing and says so with 1";
  EXPECT_EQ(mixed->GetStatus(), sound::SoundStatusStopped);
}

TEST_F(DirectSoundObjectTest, ALoopingStreamIsGaplessAndSampleExactAcrossRefills) {
  std::vector<int16_t> intro = WriteOgg("intro.ogg", 60000, 300);
  std::vector<int16_t> loop = WriteOgg("loop.ogg", 70001, 500);
  SoundObject* music = manager.CreateSound(10);
  // The second argument is the item the stream returns to: with 1, the intro plays once and the
  // loop file repeats after it.
  ASSERT_TRUE(music->OpenStream("intro.ogg\tloop.ogg", 1));
  ASSERT_TRUE(music->Play(PlayMode::Looping));
  EXPECT_EQ(music->GetStatus(), sound::SoundStatusLooping);

  // Five chunks take the stream through several refills, and the file boundaries at 60000 and
  // 70001 frames fall inside chunks rather than on their edges.
  const uint32_t frames = 5 * ChunkFrames;  // more than three refills
  std::vector<int16_t> out = RenderStreaming(frames);
  std::vector<int16_t> expected = intro;
  while (expected.size() < out.size()) expected.insert(expected.end(), loop.begin(), loop.end());
  expected.resize(out.size());
  // This finds the first sample that differs; dividing by 2 reports it as a stereo frame.
  size_t firstDifference = 0;
  while (firstDifference < out.size() && out[firstDifference] == expected[firstDifference]) ++firstDifference;
  EXPECT_EQ(firstDifference, out.size()) << "first difference at frame " << firstDifference / 2;
}

TEST_F(DirectSoundObjectTest, LoopBackZeroRepeatsTheWholeListAndOneItemRewinds) {
  std::vector<int16_t> a = WriteOgg("a.ogg", 30000, 300);
  std::vector<int16_t> b = WriteOgg("b.ogg", 30000, 600);
  SoundObject* both = manager.CreateSound(1);
  // A loop-back of 0 repeats the whole list, a then b. With a single item, the same loop-back
  // rewinds that one file.
  ASSERT_TRUE(both->OpenStream("a.ogg\tb.ogg", 0));
  ASSERT_TRUE(both->Play(PlayMode::Looping));
  std::vector<int16_t> out = RenderStreaming(150000);
  std::vector<int16_t> expected;
  while (expected.size() < out.size()) {
    expected.insert(expected.end(), a.begin(), a.end());
    expected.insert(expected.end(), b.begin(), b.end());
  }
  expected.resize(out.size());
  EXPECT_TRUE(out == expected);
  both->Stop();

  SoundObject* one = manager.CreateSound(2);
  ASSERT_TRUE(one->OpenStream("a.ogg", 0));
  ASSERT_TRUE(one->Play(PlayMode::Looping));
  out = RenderStreaming(100000);
  expected.clear();
  while (expected.size() < out.size()) expected.insert(expected.end(), a.begin(), a.end());
  expected.resize(out.size());
  EXPECT_TRUE(out == expected);
}

TEST_F(DirectSoundObjectTest, AStreamPlayedOnceStopsItselfAfterItsFirstItem) {
  std::vector<int16_t> a = WriteOgg("a.ogg", 30000, 300);
  WriteOgg("b.ogg", 30000, 600);
  SoundObject* voice = manager.CreateSound(1);
  ASSERT_TRUE(voice->OpenStream("a.ogg\tb.ogg", 0));
  // The second round checks that playing again after the sound has stopped itself starts from the
  // beginning of the first item.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(voice->PlayOnce());
    EXPECT_EQ(voice->GetStatus(), sound::SoundStatusPlayingOnce);
    uint32_t played = 0;
    std::vector<int16_t> out;
    // Rendering goes in 4410-frame blocks (100 ms) until the sound stops itself. The cap of four
    // chunks ends the loop even if the sound never stops.
    while (voice->GetStatus() == sound::SoundStatusPlayingOnce && played < 4 * ChunkFrames) {
      std::vector<int16_t> part = RenderStreaming(4410);
      out.insert(out.end(), part.begin(), part.end());
      played += 4410;
    }
    EXPECT_EQ(voice->GetStatus(), sound::SoundStatusStopped) << "round " << round;
    // The status changes only once the chunk holding the item's end has played, so the stop comes
    // about one chunk in, within two blocks.
    EXPECT_NEAR(played, ChunkFrames, 2 * 4410) << "stops once the chunk holding its end has played, round " << round;
    ASSERT_GE(out.size(), a.size());
    EXPECT_TRUE(std::equal(a.begin(), a.end(), out.begin())) << "round " << round;
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(a.size()), out.end(), [](int16_t s) { return s == 0; }))
        << "only the first item plays, round " << round;
  }
}

TEST_F(DirectSoundObjectTest, APlayListThatYieldsNothingEndsInsteadOfSpinning) {
  std::vector<int16_t> a = WriteOgg("a.ogg", 20000, 300);
  std::vector<uint8_t> noise(5000, 'x');
  noise[0] = 'O', noise[1] = 'g', noise[2] = 'g';
  WriteFile("noise.ogg", noise);  // begins like Ogg Vorbis and decodes to nothing
  WriteLevel("pcm.wav", 1000, 1000);
  SoundObject* music = manager.CreateSound(1);
  // After a.ogg, the list holds a missing file, a file that decodes to nothing, and a WAVE file
  // that is not Ogg. Looping back to item 1 therefore yields nothing: the stream ends with silence
  // and a stopped status.
  ASSERT_TRUE(music->OpenStream("a.ogg\tmissing.ogg\tnoise.ogg\tpcm.wav", 1));
  ASSERT_TRUE(music->Play(PlayMode::Looping));
  std::vector<int16_t> out = RenderStreaming(4 * ChunkFrames);
  EXPECT_TRUE(std::equal(a.begin(), a.end(), out.begin()));
  EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(a.size()), out.end(), [](int16_t s) { return s == 0; }));
  EXPECT_EQ(music->GetStatus(), sound::SoundStatusStopped);
}

TEST_F(DirectSoundObjectTest, StreamsThatCannotOpenFailAndLeaveNoRegistration) {
  WriteLevel("pcm.wav", 1000, 1000);
  SoundObject* sound = manager.CreateSound(1);
  // Failed opens still keep the name and the streamed mark.
  EXPECT_FALSE(sound->OpenStream("pcm.wav", 0)) << "streams are Ogg Vorbis only";
  EXPECT_FALSE(sound->OpenStream("missing.ogg\tpcm.wav", 0));
  EXPECT_EQ(sound->streamed, 1);
  EXPECT_EQ(sound->fileName, "missing.ogg\tpcm.wav");

  WriteOgg("a.ogg", 20000, 300);
  ASSERT_TRUE(sound->OpenStream("a.ogg", 0));
  ASSERT_TRUE(sound->Play(PlayMode::Looping));
  ASSERT_TRUE(sound->Stop());
  // The stream thread's pass is run by hand, so the registration change made by Stop takes effect
  // only here.
  sound::soundStreamThread.RunPass();
  EXPECT_EQ(sound::soundStreamThread.UsedCount(), 0u);
  EXPECT_EQ(sound::soundStreamThread.PendingCount(), 0u);
  ASSERT_TRUE(sound->Play(PlayMode::Looping));
  sound::soundStreamThread.RunPass();
  EXPECT_EQ(sound::soundStreamThread.UsedCount(), 1u);
  // Unload drops the stream's registration at once, without waiting for a pass.
  sound->Unload();
  EXPECT_EQ(sound::soundStreamThread.UsedCount(), 0u);
}

TEST_F(DirectSoundObjectTest, StopWithFadeDoesNotHangWithoutTheFadeTimer) {
  WriteLevel("a.wav", 44100, 1000);
  SoundObject* sound = manager.CreateSound(1);
  ASSERT_TRUE(sound->Load("a.wav"));
  ASSERT_TRUE(sound->Play(PlayMode::Looping));
  // With the fade timer stopped, StopWithFade still returns and leaves the sound stopped.
  EXPECT_TRUE(sound->StopWithFade(5000));  // the fade timer is stopped in these tests
  EXPECT_EQ(sound->GetStatus(), sound::SoundStatusStopped);
  EXPECT_EQ(sound->playing, 0);
}

TEST_F(DirectSoundObjectTest, VolumesReachTheBufferThroughTheLevelLaw) {
  WriteLevel("a.wav", 44100, 20000);
  SoundObject* sound = manager.CreateSound(1);
  ASSERT_TRUE(sound->Load("a.wav"));
  EXPECT_TRUE(sound->SetVolume(900));
  ASSERT_TRUE(sound->Play(PlayMode::Looping));
  // -10 dB is a factor of 10^(-10/20) ≈ 0.3162, so 20000 becomes about 6324.
  EXPECT_NEAR(Render(1)[0], 20000 * 0.3162, 3) << "900 is -10 dB";
  EXPECT_TRUE(sound->SetVolume(1500));
  EXPECT_EQ(Render(1)[0], 20000) << "above 1000 plays at full level";
  EXPECT_TRUE(sound->SetVolume(0));
  EXPECT_EQ(Render(1)[0], 0);
  SoundObject* empty = manager.CreateSound(2);
  // Without a buffer SetVolume returns false, but it still stores the volume.
  EXPECT_FALSE(empty->SetVolume(500)) << "no buffer";
  EXPECT_EQ(empty->volume, 500);
}

}  // namespace
