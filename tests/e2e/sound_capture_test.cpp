// What a player hears: scripts play sounds in the real program, which writes its mixed output to a file
// when SDL's disk audio driver is asked for (16-bit stereo at 44100 Hz, from the moment the device opens,
// in step with the clock: frame N is what played N / 44100 s after the device opened, however busy the
// machine). Levels, lengths, fades, groups, ducking and streams are measured in that file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/sound_maker.h"

namespace {

using testsupport::ConstantLevel;
using testsupport::GlobalFlagIn;
using testsupport::MakeWave16;
using testsupport::TempFolder;

constexpr int Rate = 44100;
constexpr int16_t Level = 16000;

// Frames of ms milliseconds.
constexpr long Frames(long ms) { return ms * Rate / 1000; }

struct Captured {
  testsupport::GameRunResult run;
  std::vector<int16_t> samples;
};

Captured RunCaptured(const TempFolder& game, const std::string& script, const std::string& automation = "") {
  game.Write("start.mvs", script);
  TempFolder capture;
  testsupport::GameRunOptions options;
  options.automation = automation;
  options.environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture.File("out.raw")}};
  Captured result;
  result.run = testsupport::RunGame(game.path(), options);
  result.samples = testsupport::ReadCapture(capture.File("out.raw"));
  return result;
}

// A run of frames whose level stays above a threshold.
struct Segment {
  long first = 0;
  long last = 0;
  int level = 0;  // the level in its middle
};

// The runs of sound in the capture (gaps of at least 20 ms separate them).
std::vector<Segment> Segments(const std::vector<int16_t>& samples, int threshold) {
  std::vector<Segment> found;
  const long frames = static_cast<long>(samples.size() / 2);
  long at = 0;
  while (true) {
    long first = testsupport::FirstFrameAbove(samples, threshold, static_cast<size_t>(at));
    if (first < 0) break;
    long last = first;
    long quiet = 0;
    for (long f = first; f < frames && quiet < Frames(20); ++f) {
      if (std::abs(int{samples[2 * f]}) > threshold) {
        last = f;
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    found.push_back({first, last, std::abs(int{samples[2 * ((first + last) / 2)]})});
    at = last + 1;
  }
  return found;
}

// First frame at or after `from` whose level is at most `level`.
long FirstFrameAtOrBelow(const std::vector<int16_t>& samples, int level, long from) {
  for (long f = from; f < static_cast<long>(samples.size() / 2); ++f)
    if (std::abs(int{samples[2 * f]}) <= level) return f;
  return -1;
}

// A fade on the linear curve as the capture shows it. Each fade tick sets a new level, which stands for a
// volume (volume × 10 - 10000 hundredths of a decibel), which the fade reached at the moment the tick
// read the clock. With the fade's rate, every such step thus tells the frame at which the fade began. A
// tick that a busy machine delays sets the level of its own, later moment, so the steps agree however
// late the ticks come; the median is the fade's start.
struct LinearFade {
  std::vector<long> starts;  // the start frame each step tells, sorted

  long Start() const { return starts.empty() ? -1 : starts[starts.size() / 2]; }
  // Steps whose start lies within `frames` of the median.
  size_t Agreeing(long frames) const {
    return static_cast<size_t>(std::count_if(starts.begin(), starts.end(),
                                             [&](long s) { return std::abs(s - Start()) <= frames; }));
  }
};

// The steps in [first, last) of a fade of the constant tone from `fromVolume` at `perMillePerMs`, whose
// levels lie from `minLevel` up to (not including) the full level: below it a level no longer tells the
// volume to a millisecond.
LinearFade LinearFadeSteps(const std::vector<int16_t>& samples, long first, long last, int fromVolume,
                           double perMillePerMs, int minLevel) {
  LinearFade fade;
  for (long f = std::max(first, 1L); f < last; ++f) {
    const int level = std::abs(int{samples[2 * f]});
    if (level == std::abs(int{samples[2 * (f - 1)]}) || level < minLevel || level >= Level) continue;
    const double volume = 1000 + 200 * std::log10(static_cast<double>(level) / Level);
    const double sinceStartMs = (volume - fromVolume) / perMillePerMs;
    fade.starts.push_back(f - std::lround(sinceStartMs * Rate / 1000));
  }
  std::sort(fade.starts.begin(), fade.starts.end());
  return fade;
}

class SoundCapture : public testing::Test {
 protected:
  void SetUp() override {
    game.Write("tone.wav", MakeWave16(ConstantLevel(Frames(200), 2, Level), 2, Rate));
  }
  TempFolder game;
};

TEST_F(SoundCapture, TheLevelLawOnTheLinearCurve) {
  Captured c = RunCaptured(game,
                           "SoundLoad(1, \"tone.wav\")\r\nSoundPlay(1)\r\nWait(400)\r\n"
                           "SoundLoad(2, \"tone.wav\")\r\nSoundVolume(2, 900)\r\nSoundPlay(2)\r\nWait(400)\r\n"
                           "SoundLoad(3, \"tone.wav\")\r\nSoundVolume(3, 0)\r\nSoundPlay(3)\r\nWait(400)\r\n");
  ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
  std::vector<Segment> heard = Segments(c.samples, 0);
  ASSERT_EQ(heard.size(), 2u) << "volume 0 is digital silence";
  EXPECT_EQ(heard[0].level, Level) << "1000 is unity";
  EXPECT_NEAR(heard[1].level, Level * 0.31623, 2) << "900 is -10 dB";
  EXPECT_NEAR(heard[0].last - heard[0].first + 1, Frames(200), 2) << "the whole sound, once";
  EXPECT_GT(heard[1].first - heard[0].last, Frames(150));
}

TEST_F(SoundCapture, TheLogCurveAndGroupVolumes) {
  game.Write("default.ini", std::string("SoundVolumeType = 1\r\n"));
  Captured c = RunCaptured(game,
                           "SoundGroupSet(0, 1, 9)\r\nSoundGroupSet(1, 5, 20)\r\n"
                           "SoundLoad(30, \"tone.wav\")\r\nSoundVolume(30, 500)\r\nSoundPlay(30)\r\nWait(400)\r\n"
                           "SoundGroupVolumeSet(0, 500)\r\nSoundGroupVolumeSet(1, 500)\r\n"
                           "SoundLoad(7, \"tone.wav\")\r\nSoundPlay(7)\r\nWait(400)\r\n"
                           "SoundGroupSilentSet(1, 1)\r\n"
                           "SoundLoad(8, \"tone.wav\")\r\nSoundPlay(8)\r\nWait(400)\r\n"
                           "SoundLoad(3, \"tone.wav\")\r\nSoundPlay(3)\r\nWait(400)\r\n");
  ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
  std::vector<Segment> heard = Segments(c.samples, 0);
  ASSERT_EQ(heard.size(), 3u) << "the sound in a silent group is not heard";
  EXPECT_NEAR(heard[0].level, Level * std::pow(10.0, -1003 / 2000.0), 2) << "500 on the log curve: about -10 dB";
  EXPECT_NEAR(heard[1].level, Level * std::pow(10.0, -2006 / 2000.0), 2) << "two groups at 500: 250";
  EXPECT_NEAR(heard[2].level, Level * std::pow(10.0, -1003 / 2000.0), 2) << "group 0 alone: 500";
}

TEST_F(SoundCapture, SoundStopFadesOutOverASecondAndWaitsForIt) {
  Captured c = RunCaptured(game,
                           "SoundPlayLoop(1, \"tone.wav\")\r\nWait(300)\r\n"
                           "TimerStart(0)\r\nSoundStop(1)\r\nGlobalFlag[1] TimerGet(0)\r\nWait(300)\r\n");
  ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
  std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_GE(GlobalFlagIn(system, 1), 1000) << "the wait lasts the whole fade";
  EXPECT_LE(GlobalFlagIn(system, 1), 1150);
  // On the linear curve the level falls by 20 dB every 200 ms of the fade.
  const long playing = testsupport::FirstFrameAbove(c.samples, Level - 1);
  ASSERT_GE(playing, 0);
  const long silent = testsupport::LastFrameAbove(c.samples, 0) + 1;
  LinearFade fade = LinearFadeSteps(c.samples, playing, silent, 1000, -1.0, Level / 100);
  // The 400 ms above -40 dB hold about 40 volume ticks on an idle machine; a busy one runs the sound
  // thread less often, and a quarter of them still shows the line.
  ASSERT_GE(fade.starts.size(), 10u);
  EXPECT_GE(fade.Agreeing(Frames(3)), fade.starts.size() * 9 / 10) << "every step on the line of 1 per mille per ms";
  const long start = fade.Start();
  const long at20dB = FirstFrameAtOrBelow(c.samples, Level / 10, playing);
  const long at60dB = FirstFrameAtOrBelow(c.samples, Level / 1000, playing);
  // Each level comes with the first tick at or after its moment (give or take the clock's milliseconds).
  EXPECT_GE(at20dB - start, Frames(200) - Frames(3));
  EXPECT_LE(at20dB - start, Frames(200 + 60));
  EXPECT_GE(at60dB - start, Frames(600) - Frames(3));
  EXPECT_LE(at60dB - start, Frames(600 + 50));
  EXPECT_LT(silent - start, Frames(1000)) << "silent before the fade ends";
}

TEST_F(SoundCapture, AVolumeFadeEndsOnTime) {
  Captured c = RunCaptured(game,
                           "SoundLoad(1, \"tone.wav\")\r\nSoundVolume(1, 0)\r\nSoundPlayLoop(1)\r\nWait(200)\r\n"
                           "SoundVolumeToFade(1, 1000, 500)\r\nWait(800)\r\nSoundStop(1, 0)\r\n");
  ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
  // The level rises at 2 per mille per ms from the fade's start, and the full level comes with the first
  // tick at or after the fade's end (give or take the clock's milliseconds).
  const long full = testsupport::FirstFrameAbove(c.samples, Level - 1);
  ASSERT_GT(full, 0);
  LinearFade fade = LinearFadeSteps(c.samples, 0, full, 0, 2.0, Level / 100);
  // About 20 volume ticks above -40 dB when idle; fewer when the sound thread waits for a busy core.
  ASSERT_GE(fade.starts.size(), 5u);
  EXPECT_GE(fade.Agreeing(Frames(3)), fade.starts.size() * 9 / 10) << "every step on the line of 2 per mille per ms";
  EXPECT_GE(full - fade.Start(), Frames(500) - Frames(3)) << "not before its time";
  EXPECT_LE(full - fade.Start(), Frames(500 + 40));
}

TEST_F(SoundCapture, AVoiceDucksTheMusicAndItComesBack) {
  game.Write("default.ini", std::string("SoundVolumeType = 1\r\n"));
  game.Write("voice.wav", MakeWave16(ConstantLevel(Frames(600), 2, 4000), 2, Rate));
  Captured c = RunCaptured(game,
                           "SoundGroupSet(1, 1, 9)\r\nSoundGroupSet(2, 50, 59)\r\nHistorySoundGroupSet(2)\r\n"
                           "SoundGroupRestrainTarget(300, 1)\r\n"
                           "SoundPlayLoop(1, \"tone.wav\")\r\nWait(400)\r\n"
                           "SoundPlay(50, \"voice.wav\")\r\nWait(1500)\r\n");
  ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
  const int together = Level + 4000;
  const int ducked = static_cast<int>(Level * std::pow(10.0, -1742 / 2000.0)) + 4000;
  long voice = testsupport::FirstFrameAbove(c.samples, Level + 100);
  ASSERT_GT(voice, 0) << "the voice joins the music";
  long down = FirstFrameAtOrBelow(c.samples, ducked + 20, voice);
  ASSERT_GT(down, 0);
  EXPECT_LE(down - voice, Frames(200 + 60)) << "ducked within 200 ms";
  EXPECT_LE(std::abs(int{c.samples[2 * (down + Frames(100))]}), ducked + 20);
  long voiceEnd = voice + Frames(600);
  long back = testsupport::FirstFrameAbove(c.samples, Level - 1, static_cast<size_t>(voiceEnd));
  ASSERT_GT(back, 0) << "the music comes back to full level";
  EXPECT_NEAR(back - voiceEnd, Frames(500), Frames(100));
  EXPECT_LT(testsupport::PeakInFrames(c.samples, static_cast<size_t>(down), static_cast<size_t>(back)), together);
}

TEST_F(SoundCapture, ADesktopLockFadesOutAndTheUnlockResumesTheLoopingSoundsOnly) {
  game.Write("default.ini", std::string("SoundVolumeType = 1\r\n"));
  game.Write("once.wav", MakeWave16(ConstantLevel(Frames(4000), 2, 4000), 2, Rate));
  // The lock must come while both sounds play, however long the program takes to start: once both play,
  // the script shows a box (a missing script), on which wait-input ends; the system graphic is there, so
  // no box comes before. The script then waits for the lock to stop the looping sound and for the unlock
  // to play it again, and lets it play for a second.
  game.Write("system.mvg", MakeMvg({.colour = MakeBmp({.values = {0}})}));
  Captured c = RunCaptured(game,
                           "SoundPlayLoop(1, \"tone.wav\")\r\nSoundVolume(1, 600)\r\n"
                           "SoundPlay(2, \"once.wav\")\r\nScriptCall(\"playing.mvs\")\r\n"
                           "playing:\r\nWait(10)\r\nFlag[1] SoundPlayCheck(1)\r\n"
                           "if(Flag[1] = 4) { ScriptJump(playing) }\r\n"
                           "paused:\r\nWait(10)\r\nFlag[1] SoundPlayCheck(1)\r\n"
                           "if(Flag[1] < 4) { ScriptJump(paused) }\r\nWait(1000)\r\n",
                           "wait-input\nwait 600\nsession lock\nwait 500\nsession unlock\n");
  ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
  const int loopLevel = static_cast<int>(Level * std::pow(10.0, -739 / 2000.0));
  long both = testsupport::FirstFrameAbove(c.samples, loopLevel + 3000);
  ASSERT_GE(both, 0) << "both sounds play";
  long silent = FirstFrameAtOrBelow(c.samples, 0, both);
  ASSERT_GT(silent, both) << "the lock fades them out";
  long resumed = testsupport::FirstFrameAbove(c.samples, 0, static_cast<size_t>(silent));
  ASSERT_GT(resumed, silent) << "the unlock resumes the looping sound";
  long end = testsupport::LastFrameAbove(c.samples, 0);
  const long middle = (resumed + end) / 2;
  EXPECT_NEAR(std::abs(int{c.samples[2 * static_cast<size_t>(middle)]}), loopLevel, 2)
      << "at its former volume, without the sound that played once";
  EXPECT_LE(testsupport::PeakInFrames(c.samples, static_cast<size_t>(resumed), static_cast<size_t>(end)), loopLevel);
}

TEST_F(SoundCapture, ALoopingStreamPlaysItsIntroOnceAndItsLoopWithoutGaps) {
  std::vector<int16_t> introTone = testsupport::SineTone(50000, 2, Rate, 330, 9000);
  std::vector<int16_t> loopTone = testsupport::SineTone(30001, 2, Rate, 550, 9000);
  std::vector<uint8_t> intro = testsupport::EncodeOgg(introTone, 2, Rate);
  std::vector<uint8_t> loop = testsupport::EncodeOgg(loopTone, 2, Rate);
  game.Write("intro.ogg", intro);
  game.Write("loop.ogg", loop);
  Captured c = RunCaptured(game, "SoundLoadStream(1, \"intro.ogg\tloop.ogg\", 1)\r\nSoundPlayLoop(1)\r\nWait(4500)\r\n");
  ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;

  std::vector<int16_t> expected = testsupport::DecodedOgg(intro);
  std::vector<int16_t> loopSamples = testsupport::DecodedOgg(loop);
  for (int i = 0; i < 6; ++i) expected.insert(expected.end(), loopSamples.begin(), loopSamples.end());

  // Find where a stretch of the intro lies in the capture, then compare sample by sample from there.
  const size_t probe = 2 * 20000;
  auto found = std::search(c.samples.begin(), c.samples.end(), expected.begin() + probe, expected.begin() + probe + 200);
  ASSERT_NE(found, c.samples.end()) << "the intro is heard unchanged";
  size_t offset = static_cast<size_t>(found - c.samples.begin()) - probe;
  const size_t compared = 2 * static_cast<size_t>(Frames(3800));
  ASSERT_GE(c.samples.size(), offset + compared);
  size_t difference = 0;
  while (difference < compared && c.samples[offset + difference] == expected[difference]) ++difference;
  EXPECT_EQ(difference, compared) << "first difference at frame " << difference / 2;
}

TEST_F(SoundCapture, SoundZeroAndHostileFilesMakeNoSound) {
  std::vector<uint8_t> wave = MakeWave16(ConstantLevel(1000, 2, Level), 2, Rate);
  std::vector<uint8_t> huge = wave;
  huge[40] = huge[41] = huge[42] = huge[43] = 0xFF;  // data size 0xFFFFFFFF
  std::vector<uint8_t> badTag = wave;
  badTag[20] = 2;
  std::vector<uint8_t> sixChannels = wave;
  sixChannels[22] = 6;
  std::vector<uint8_t> truncated(wave.begin(), wave.begin() + 60);
  std::vector<uint8_t> notOgg(4000, 0x33);
  std::memcpy(notOgg.data(), "OggS", 4);
  game.Write("huge.wav", huge);
  game.Write("badtag.wav", badTag);
  game.Write("six.wav", sixChannels);
  game.Write("cut.wav", truncated);
  game.Write("bad.ogg", notOgg);
  game.Write("text.wav", std::string("RIFF but nothing more"));
  game.Write("ok.wav", wave);
  std::string script;
  int number = 1;
  for (const char* name : {"huge.wav", "badtag.wav", "six.wav", "cut.wav", "bad.ogg", "text.wav", "missing.wav",
                           "bad.ogg\tcut.wav\t\t", "ok.wav\tsix.wav"}) {
    script += "SoundPlay(" + std::to_string(number) + ", \"" + name + "\")\r\n";
    script += "SoundLoadStream(" + std::to_string(number + 100) + ", \"" + name + "\", 3)\r\nSoundPlayLoop(" +
              std::to_string(number + 100) + ")\r\n";
    ++number;
  }
  script += "SoundPlay(0, \"ok.wav\")\r\nGlobalFlag[1] SoundPlayCheck(0)\r\nWait(500)\r\n";
  Captured c = RunCaptured(game, script);
  ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
  EXPECT_EQ(testsupport::FirstFrameAbove(c.samples, 0), -1) << "nothing is heard";
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 1), 0);
}

}  // namespace
