// The sound manager: the list, group volumes, group and sound fades tick by tick, ducking, reaping and
// the one-shot ring.
#include <vector>

#include "sound/sound_object.h"
#include "unit/sound/sound_fixture.h"

namespace {

using sound::FadeEnd;
using sound::PlayMode;
using sound::SoundObject;
using soundtest::SoundTest;

class SoundManagerTest : public SoundTest {
 protected:
  // A sound of the number holding a constant level, loaded and ready.
  SoundObject* LoadedSound(int32_t number, int frames = 44100, int16_t level = 1000) {
    // Each number gets its own file name; frames and level default to one second at 1000 in both
    // channels.
    std::string name = "level" + std::to_string(number) + ".wav";
    WriteFile(name, testsupport::MakeWave16(testsupport::ConstantLevel(frames, 2, level), 2, 44100));
    SoundObject* sound = manager.CreateSound(number);
    EXPECT_TRUE(sound->Load(name));
    return sound;
  }
};

// Equal numbers sit next to each other in creation order, and FindSound returns the first of them.
TEST_F(SoundManagerTest, SoundsStaySortedByNumberInOrderOfCreation) {
  SoundObject* five = manager.CreateSound(5);
  manager.CreateSound(3);
  SoundObject* otherFive = manager.CreateSound(5);
  manager.CreateSound(-1);
  std::vector<int32_t> numbers;
  for (const auto& s : manager.Sounds()) numbers.push_back(s->number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{-1, 3, 5, 5}));
  EXPECT_EQ(manager.Sounds()[2].get(), five);
  EXPECT_EQ(manager.Sounds()[3].get(), otherFive);
  EXPECT_EQ(manager.FindSound(5), five);
  {
    // DeleteSound is called with sound::soundLock held; it removes the first sound of the number,
    // so the later one is found afterwards.
    std::lock_guard guard(sound::soundLock);
    EXPECT_TRUE(manager.DeleteSound(5));
  }
  EXPECT_EQ(manager.FindSound(5), otherFive);
  EXPECT_EQ(manager.FindSound(7), nullptr);
}

TEST_F(SoundManagerTest, GroupVolumesMultiplyIntoTheEffectiveVolume) {
  SoundObject* sound = manager.CreateSound(10);
  // No group contains number 10, so the volume passes through unchanged.
  EXPECT_EQ(sound->EffectiveVolume(800), 800) << "no group";
  ASSERT_TRUE(manager.SetGroupRange(0, 0, 0));
  EXPECT_FALSE(manager.IsInGroup(0, 0)) << "the range (0, 0) is no group";
  // Bounds given as 20 then 5 still cover 10.
  ASSERT_TRUE(manager.SetGroupRange(1, 20, 5));
  EXPECT_TRUE(manager.IsInGroup(10, 1)) << "the range is min to max";
  (void)manager.SetGroupVolume(1, 500);
  // 800 × 500 / 1000 = 400.
  EXPECT_EQ(sound->EffectiveVolume(800), 400);
  ASSERT_TRUE(manager.SetGroupRange(2, 10, 10));
  (void)manager.SetGroupVolume(2, 500);
  // Number 10 now lies in groups 1 and 2: 1000 × 500/1000 × 500/1000 = 250, the same product
  // GroupVolumeProduct gives.
  EXPECT_EQ(sound->EffectiveVolume(1000), 250);
  EXPECT_EQ(manager.GroupVolumeProduct(10), 250);
  // 999 × 0.25 = 249.75, truncated to 249.
  EXPECT_EQ(sound->EffectiveVolume(999), 249) << "truncated";
  (void)manager.SetGroupSilent(2, 1);
  // A silent group zeroes the result whatever its level.
  EXPECT_EQ(sound->EffectiveVolume(1000), 0);
  EXPECT_TRUE(manager.IsInSilentGroup(10));

  // Invalid groups change nothing and give the defaults.
  EXPECT_FALSE(manager.SetGroupRange(34, 1, 2));
  // Out-of-range groups give 1000 from the volume calls and 0 from the silent and skip calls.
  EXPECT_EQ(manager.SetGroupVolume(-1, 5), 1000);
  EXPECT_EQ(manager.GetGroupVolume(34), 1000);
  EXPECT_EQ(manager.SetGroupSilent(34, 1), 0);
  EXPECT_EQ(manager.GetGroupAutomodeSkip(99), 0);
  EXPECT_EQ(manager.FadeGroupVolume(34, 5, 100), 1000);
}

TEST_F(SoundManagerTest, AutomodeSkipBitsSayWhatSkippingDoes) {
  ASSERT_TRUE(manager.SetGroupRange(3, 7, 7));
  struct Case {
    int32_t value;
    bool voice;
    bool suppressed;
  };
  // Bit 1 makes the group both a skippable voice and skip-suppressed, bit 2 only suppressed, bit 4
  // only a voice; 6 combines 2 and 4.
  const Case cases[] = {{0, false, false}, {1, true, true}, {2, false, true}, {4, true, false}, {6, true, true}};
  for (const Case& c : cases) {
    (void)manager.SetGroupAutomodeSkip(3, c.value);
    EXPECT_EQ(manager.IsSkippableVoice(7), c.voice) << c.value;
    EXPECT_EQ(manager.IsSkipSuppressed(7), c.suppressed) << c.value;
  }
}

TEST_F(SoundManagerTest, AGroupFadeReachesItsTargetExactlyAndEndsOneTickLater) {
  ASSERT_TRUE(manager.SetGroupRange(4, 1, 9));
  // 1000 to 200 over 100 ms is 800 in ten 10 ms ticks, 80 per tick, so the tenth tick lands
  // exactly on 200.
  EXPECT_EQ(manager.FadeGroupVolume(4, 200, 100), 200);
  std::vector<int32_t> seen;
  for (int i = 0; i < 10; ++i) {
    Tick();
    seen.push_back(manager.GetGroupVolume(4));
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{920, 840, 760, 680, 600, 520, 440, 360, 280, 200}));
  EXPECT_NE(manager.Groups()[4].fadeSpeed, 0.0) << "at the target, still fading";
  Tick();
  EXPECT_EQ(manager.Groups()[4].fadeSpeed, 0.0);
  EXPECT_EQ(manager.GetGroupVolume(4), 200);
}

TEST_F(SoundManagerTest, ASlowFadeKeepsItsFractionAndTakesItsTime) {
  // 1000 to 0 over 20 s: half a step per tick. The level keeps its fraction between ticks.
  ASSERT_TRUE(manager.SetGroupRange(4, 1, 9));
  (void)manager.FadeGroupVolume(4, 0, 20000);
  // 20 s gives 0.5 per tick. The 1000 ticks here are 10 s, half the fade, and reach 500 only
  // because the fraction is carried between ticks instead of being dropped each tick.
  Tick(1000);
  EXPECT_EQ(manager.GetGroupVolume(4), 500);
  Tick(1000);
  EXPECT_EQ(manager.GetGroupVolume(4), 0);
}

TEST_F(SoundManagerTest, FadingASilentGroupSetsItsVolumeAtOnce) {
  (void)manager.SetGroupSilent(5, 1);
  // Group 5 is silent, so no fade starts and the target is set at once.
  EXPECT_EQ(manager.FadeGroupVolume(5, 300, 1000), 300);
  EXPECT_EQ(manager.GetGroupVolume(5), 300);
  EXPECT_EQ(manager.Groups()[5].fadeSpeed, 0.0);
}

TEST_F(SoundManagerTest, FadesIntoSilenceAndBack) {
  (void)manager.SetGroupVolume(6, 700);
  // 700 to 0 over 1000 ms is 7 per tick; after 50 ticks the level is 350 and the group is still
  // audible.
  EXPECT_EQ(manager.FadeGroupSilent(6, 1, 1000), 1);
  Tick(50);
  EXPECT_EQ(manager.GetGroupVolume(6), 350);
  EXPECT_EQ(manager.GetGroupSilent(6), 0);
  // The 100th tick reaches 0 and the 101st ends the fade, setting silent and restoring the 700
  // held before it.
  Tick(51);
  EXPECT_EQ(manager.GetGroupSilent(6), 1);
  EXPECT_EQ(manager.GetGroupVolume(6), 700) << "a silent group keeps the level it had";

  // Fading out of silence drops the level to 0 and clears silent, then climbs 7 per tick back to
  // 700.
  EXPECT_EQ(manager.FadeGroupSilent(6, 0, 1000), 0);
  EXPECT_EQ(manager.GetGroupSilent(6), 0) << "audible at the start of the fade";
  EXPECT_EQ(manager.GetGroupVolume(6), 0);
  Tick(50);
  EXPECT_EQ(manager.GetGroupVolume(6), 350);
  Tick(51);
  EXPECT_EQ(manager.GetGroupVolume(6), 700);
  EXPECT_EQ(manager.Groups()[6].fadeSpeed, 0.0);
}

TEST_F(SoundManagerTest, SettingTheSilentFlagDuringAFadeIntoSilenceKeepsTheLevelBeforeIt) {
  (void)manager.SetGroupVolume(6, 700);
  (void)manager.FadeGroupSilent(6, 1, 1000);
  Tick(30);
  // Clearing silent mid-fade cancels the fade and restores the 700 it started from, not the 490
  // reached after 30 ticks.
  EXPECT_EQ(manager.SetGroupSilent(6, 0), 0);
  EXPECT_EQ(manager.GetGroupVolume(6), 700);
  EXPECT_EQ(manager.GetGroupSilent(6), 0);
  EXPECT_EQ(manager.Groups()[6].fadeSpeed, 0.0);
}

TEST_F(SoundManagerTest, AVoiceDucksTheRestrainedGroupsAndTheyComeBack) {
  ASSERT_TRUE(manager.SetGroupRange(1, 1, 9));    // music
  ASSERT_TRUE(manager.SetGroupRange(2, 50, 59));  // voices
  const int32_t voiceGroups[] = {2};
  ASSERT_TRUE(manager.SetVoiceGroups(voiceGroups));
  // With this target, group 1 falls to 300 while a sound of a voice group plays.
  ASSERT_TRUE(manager.SetRestrainTarget(300, 1, sound::NoRestrainGroup));
  SoundObject* voice = LoadedSound(50);
  Tick(5);
  EXPECT_EQ(manager.GetGroupVolume(1), 1000) << "no voice yet";
  ASSERT_TRUE(voice->PlayOnce());
  // The ticks before the play leave the level alone; 21 ticks (210 ms) after it, the duck is
  // complete.
  Tick(21);
  EXPECT_EQ(manager.GetGroupVolume(1), 300) << "down within 200 ms";
  ASSERT_TRUE(voice->Stop());
  // After the voice stops, 51 ticks (510 ms) bring group 1 back to full level.
  Tick(51);
  EXPECT_EQ(manager.GetGroupVolume(1), 1000) << "back within 500 ms";

  ASSERT_TRUE(manager.SetRestrainTarget(1000, 1, sound::NoRestrainGroup));
  ASSERT_TRUE(voice->PlayOnce());
  Tick(30);
  EXPECT_EQ(manager.GetGroupVolume(1), 1000) << "1000 switches ducking off";
}

TEST_F(SoundManagerTest, AGroupChangeAppliesToPlayingSoundsAndStopsTheOthers) {
  SoundObject* playing = LoadedSound(1, 44100, 10000);
  SoundObject* paused = LoadedSound(2, 44100, 10000);
  ASSERT_TRUE(playing->Play(PlayMode::Looping));
  ASSERT_TRUE(paused->Play(PlayMode::Looping));
  // With playing cleared, ApplyVolumes stops this sound instead of applying the group level to it.
  paused->playing = 0;  // as after a pause: the buffer still plays, the sound counts as stopped
  ASSERT_TRUE(manager.SetGroupRange(0, 1, 1));
  (void)manager.SetGroupVolume(0, 500);
  // Both sounds still add up at the first sample: 2 × 10000.
  EXPECT_EQ(Render(1)[0], 20000) << "the group level waits for ApplyVolumes";
  ASSERT_TRUE(manager.ApplyVolumes());
  // Only the playing sound is left: 10000 × 10^(-50/20) ≈ 31.6.
  EXPECT_NEAR(Render(1)[0], 32, 1) << "500 is -50 dB";
  EXPECT_EQ(paused->GetStatus(), sound::SoundStatusStopped);
  // A group fade applies itself at every tick.
  (void)manager.FadeGroupVolume(0, 1000, 100);
  // The fade back to 1000 over 100 ms ends on the 11th tick and leaves the sound at its own 10000
  // with no ApplyVolumes call.
  Tick(11);
  EXPECT_EQ(Render(1)[0], 10000);
}

TEST_F(SoundManagerTest, SoundFadesEndOnTimeWithTheirEndAction) {
  SoundObject* stops = LoadedSound(1);
  SoundObject* deleted = LoadedSound(2);
  SoundObject* keeps = LoadedSound(3);
  for (SoundObject* s : {stops, deleted, keeps}) ASSERT_TRUE(s->Play(PlayMode::Looping));
  // The last argument is the change per ms: -5 per ms is -50 per tick, so 1000 reaches 0 in 20
  // ticks; keeps falls 37.5 per tick toward 250.
  stops->StartFade(0, FadeEnd::Stop, -1000.0 / 200);
  deleted->StartFade(0, FadeEnd::Delete, -1000.0 / 200);
  keeps->StartFade(250, FadeEnd::None, -750.0 / 200);
  Tick(10);
  // After 10 ticks: 1000 - 500 = 500, and 1000 - 375 = 625.
  EXPECT_EQ(stops->volume, 500);
  EXPECT_EQ(keeps->volume, 625);
  Tick(10);
  EXPECT_EQ(stops->volume, 0) << "at the target after 200 ms";
  EXPECT_EQ(stops->GetStatus(), sound::SoundStatusLooping) << "it ends one tick later";
  // The 21st tick carries out each end action: Stop and Delete both stop their sound, and None
  // leaves it looping at its target.
  Tick();
  EXPECT_EQ(stops->GetStatus(), sound::SoundStatusStopped);
  EXPECT_EQ(stops->playing, 0);
  EXPECT_EQ(deleted->GetStatus(), sound::SoundStatusStopped);
  EXPECT_EQ(keeps->GetStatus(), sound::SoundStatusLooping);
  EXPECT_EQ(keeps->volume, 250);

  EXPECT_EQ(manager.FindSound(2), deleted) << "deleted only by the next sound creation";
  // Creating any sound reaps the one marked for deletion; the stopped but kept sound 1 stays.
  manager.CreateSound(9);
  EXPECT_EQ(manager.FindSound(2), nullptr);
  EXPECT_EQ(manager.FindSound(1), stops);
}

TEST_F(SoundManagerTest, AFadeCountsFromItsOwnStartHoweverLateTheTickBeforeIt) {
  // The previous tick came 50 ms before the fades start (a busy machine delays the fade timer): the next
  // tick gives them only the 10 ms since their start, so a fade of a second lasts a second, and whoever
  // waits for its end (StopWithFade) waits that long.
  SoundObject* sound = LoadedSound(1);
  ASSERT_TRUE(sound->Play(PlayMode::Looping));
  ASSERT_TRUE(manager.SetGroupRange(4, 10, 19));
  Tick();
  // fadeNow goes from 10 to 60 with no tick; the fades start at 60, and the tick at 70 gives them
  // only 10 ms.
  fadeNow += 50;
  sound->StartFade(0, FadeEnd::Stop, -1000.0 / 1000);
  (void)manager.FadeGroupVolume(4, 0, 1000);
  Tick();
  // Both fall 1 per ms: 1000 - 10 = 990, not the 940 they would reach if the 50 ms gap counted.
  EXPECT_EQ(sound->volume, 990);
  EXPECT_EQ(manager.GetGroupVolume(4), 990);
  // After 99 more ticks the fades have run 990 ms; the 100th reaches 0 and the 101st ends both.
  Tick(98);
  EXPECT_EQ(sound->volume, 10) << "10 ms short of the second";
  EXPECT_EQ(manager.GetGroupVolume(4), 10);
  Tick();
  EXPECT_EQ(sound->volume, 0);
  EXPECT_EQ(sound->GetStatus(), sound::SoundStatusLooping) << "it ends one tick later";
  Tick();
  EXPECT_EQ(sound->GetStatus(), sound::SoundStatusStopped);
  EXPECT_EQ(manager.Groups()[4].fadeSpeed, 0.0);
}

TEST_F(SoundManagerTest, ASoundPlayedOnceAndMarkedGoesAfterItEnds) {
  // 100 frames end well inside the 200 rendered below.
  SoundObject* once = LoadedSound(1, 100);
  once->deleteWhenFinished = 1;
  ASSERT_TRUE(once->PlayOnce());
  // A marked sound that is still playing is not reaped when another sound is created.
  manager.CreateSound(2);
  EXPECT_EQ(manager.FindSound(1), once) << "still playing";
  (void)Render(200);
  EXPECT_EQ(once->playing, 1) << "playing stays set when a sound played once ends by itself";
  EXPECT_EQ(once->GetStatus(), sound::SoundStatusStopped);
  // Once the sound has ended, the next creation reaps it even though playing is still 1.
  manager.CreateSound(3);
  EXPECT_EQ(manager.FindSound(1), nullptr);
}

TEST_F(SoundManagerTest, TheEleventhOneShotCutsTheFirst) {
  SoundObject* click = LoadedSound(7, 44100, 1000);
  // Each one-shot voice adds 1000, so ten give 10000.
  for (int i = 0; i < 10; ++i) manager.PlayOneShot(*click);
  EXPECT_EQ(Render(1)[0], 10000);
  // The ring has ten slots, so the eleventh replaces the first instead of adding another 1000.
  manager.PlayOneShot(*click);
  EXPECT_EQ(Render(1)[0], 10000) << "still ten voices: the first slot was reused";
  EXPECT_EQ(click->GetStatus(), sound::SoundStatusStopped) << "the template itself is not played";
  EXPECT_EQ(manager.Sounds().size(), 1u) << "one-shot sounds are in no list";
  // The group levels of the template's number apply to the ring.
  ASSERT_TRUE(manager.SetGroupRange(0, 7, 7));
  (void)manager.SetGroupSilent(0, 1);
  manager.PlayOneShot(*click);
  // A full second of rendering runs out every earlier voice, so the sample below comes only from
  // the voice started while number 7's group is silent.
  Render(44100);
  manager.PlayOneShot(*click);
  EXPECT_EQ(Render(1)[0], 0);
}

TEST_F(SoundManagerTest, FadeOutAndDeleteAllTakesHalfASecond) {
  SoundObject* loud = LoadedSound(1);
  SoundObject* soft = LoadedSound(2);
  ASSERT_TRUE(loud->Play(PlayMode::Looping));
  soft->volume = 200;
  ASSERT_TRUE(soft->Play(PlayMode::Looping));
  // Both reach 0 after 50 ticks though they start at 1000 and 200, so each falls by 0.002 of its
  // own volume per ms: 2 and 0.4 per ms, over 500 ms.
  manager.FadeOutAndDeleteAll(0.002);
  Tick(50);
  EXPECT_EQ(loud->volume, 0);
  EXPECT_EQ(soft->volume, 0);
  // The 51st tick stops both, and the next CreateSound deletes them, leaving only sound 5.
  Tick();
  EXPECT_EQ(loud->GetStatus(), sound::SoundStatusStopped);
  EXPECT_EQ(soft->GetStatus(), sound::SoundStatusStopped);
  manager.CreateSound(5);
  EXPECT_EQ(manager.Sounds().size(), 1u);
}

}  // namespace
