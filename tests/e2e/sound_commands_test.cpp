// The sound commands' results as scripts see them, the start without an audio device, and a sound test
// of the demo's kind: commands whose sound is missing do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_run.h"
#include "support/sound_maker.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::TempFolder;

// The exact box line expected when the audio device cannot be opened; CountBoxes compares whole
// lines, so any change to the title, message or button text makes the no-device test count zero.
constexpr std::string_view SoundBoxLine = "確認 | DirectSoundが使用出来ませんでした。サウンドオフにて起動します | OK";

// Counts exact matches among the box lines the run reported, so the no-device test can tell a box
// shown once from one shown by every sound command.
size_t CountBoxes(const testsupport::GameRunResult& run, std::string_view box) {
  size_t count = 0;
  for (const std::string& line : run.Boxes())
    if (line == box) ++count;
  return count;
}

class SoundCommands : public testing::Test {
 protected:
  void SetUp() override {
    // 44100 * 3 = 132300 stereo frames, 3 s of constant level, long enough to still be playing
    // when the later script lines check it.
    game.Write("long.wav", testsupport::MakeWave16(testsupport::ConstantLevel(44100 * 3, 2, 3000), 2, 44100));
    // 4410 frames is 100 ms, so SoundPlayWait returns quickly and each Wait(300) outlasts the
    // sound.
    game.Write("short.wav", testsupport::MakeWave16(testsupport::ConstantLevel(4410, 2, 3000), 2, 44100));
  }
  // Writes the script as start.mvs, runs the program to its end and returns System.dat for
  // GlobalFlag reads. The run result stays in `last` so a test can count its boxes. A nonzero exit
  // fails the test but still returns the file.
  std::vector<uint8_t> Run(const std::string& script, const testsupport::GameRunOptions& options = {}) {
    game.Write("start.mvs", script);
    last = testsupport::RunGame(game.path(), options);
    EXPECT_EQ(last.exitCode, 0) << last.errorOutput;
    return game.Read("System.dat");
  }
  TempFolder game;
  testsupport::GameRunResult last;
};

TEST_F(SoundCommands, GettersReportWhatTheSoundsDo) {
  std::vector<uint8_t> system = Run(
      "SoundPlayLoop(1, \"long.wav\")\r\n"
      "GlobalFlag[1] SoundPlayCheck(1)\r\n"
      "GlobalFlag[2] SoundLoopGet(1)\r\n"
      "SoundPlay(2, \"long.wav\")\r\n"
      "GlobalFlag[3] SoundPlayCheck(2)\r\n"
      "GlobalFlag[4] SoundLoopGet(2)\r\n"
      "GlobalFlag[5] SoundPlayCheck(99)\r\n"
      "GlobalFlag[6] SoundLoopGet(99)\r\n"
      "SoundLoopSet(2, 1)\r\n"
      "GlobalFlag[7] SoundLoopGet(2)\r\n"
      "SoundStop(1, 0)\r\n"
      "GlobalFlag[8] SoundPlayCheck(1)\r\n"
      "SoundPlay(3, \"short.wav\")\r\n"
      "SoundPlayWait(3)\r\n"
      "GlobalFlag[9] SoundPlayCheck(3)\r\n"
      "SoundDeleteToFade(2, 100)\r\n"
      "Wait(300)\r\n"
      "GlobalFlag[10] SoundPlayCheck(2)\r\n"
      "SoundLoad(4, \"short.wav\")\r\n"
      "GlobalFlag[11] SoundLoopGet(2)\r\n"
      "SoundPlayOneOnly(5, \"short.wav\")\r\n"
      "Wait(300)\r\n"
      "SoundLoad(6, \"short.wav\")\r\n"
      "SoundLoopSet(5, 1)\r\n"
      "GlobalFlag[12] SoundLoopGet(5)\r\n");
  // SoundPlayCheck reads 4 for a looping sound and 1 for one playing once; both getters read 0 for
  // a number that has no sound.
  EXPECT_EQ(GlobalFlagIn(system, 1), 4) << "looping";
  EXPECT_EQ(GlobalFlagIn(system, 2), 1);
  EXPECT_EQ(GlobalFlagIn(system, 3), 1) << "playing once";
  EXPECT_EQ(GlobalFlagIn(system, 4), 0);
  EXPECT_EQ(GlobalFlagIn(system, 5), 0) << "no such sound";
  EXPECT_EQ(GlobalFlagIn(system, 6), 0);
  EXPECT_EQ(GlobalFlagIn(system, 7), 1);
  EXPECT_EQ(GlobalFlagIn(system, 8), 0) << "stopped at once";
  EXPECT_EQ(GlobalFlagIn(system, 9), 0) << "SoundPlayWait returns when the sound has ended";
  EXPECT_EQ(GlobalFlagIn(system, 10), 0) << "stopped at the end of its fade";
  // Flag 10 already reads 0 when the fade ends, but the loop flag set on sound 2 at flag 7 reads 0
  // only after SoundLoad(4), so the faded sound still exists until the next creation.
  EXPECT_EQ(GlobalFlagIn(system, 11), 0) << "gone after the next sound creation";
  EXPECT_EQ(GlobalFlagIn(system, 12), 0) << "a finished SoundPlayOneOnly sound is gone";
}

TEST_F(SoundCommands, GroupCommandsReadAndSet) {
  std::vector<uint8_t> system = Run(
      "SoundGroupSet(3, 10, 1)\r\n"
      "GlobalFlag[1] SoundGroupVolumeSet(3)\r\n"
      "GlobalFlag[2] SoundGroupVolumeSet(3, 600)\r\n"
      "GlobalFlag[3] SoundGroupVolumeGet(3)\r\n"
      "GlobalFlag[4] SoundGroupSilentSet(3, 1)\r\n"
      "GlobalFlag[5] SoundGroupSilentGet(3)\r\n"
      "GlobalFlag[6] SoundGroupSilentSet(3, 0)\r\n"
      "GlobalFlag[7] SoundGroupSilentSetToFade(3, 1, 200)\r\n"
      "Wait(400)\r\n"
      "GlobalFlag[8] SoundGroupSilentGet(3)\r\n"
      "GlobalFlag[9] SoundGroupVolumeGet(3)\r\n"
      "GlobalFlag[10] SoundGroupSilentSetToFade(3, 0, 200)\r\n"
      "GlobalFlag[11] SoundGroupSilentSetToFade(3)\r\n"
      "GlobalFlag[12] SoundGroupVolumeSetToFade(3, 100, 100)\r\n"
      "Wait(300)\r\n"
      "GlobalFlag[13] SoundGroupVolumeGet(3)\r\n"
      "GlobalFlag[14] SoundGroupAutomodeSkipSet(3, 6)\r\n"
      "GlobalFlag[15] SoundGroupAutomodeSkipGet(3)\r\n"
      "GlobalFlag[16] SoundGroupVolumeGet(34)\r\n"
      "GlobalFlag[17] SoundGroupSilentGet(-1)\r\n"
      "GlobalFlag[18] SoundGroupAutomodeSkipGet(40)\r\n"
      "GlobalFlag[19] SoundGroupVolumeSet(34, 5)\r\n"
      "GlobalFlag[20] SoundGroupVolumeSetToFade(3, 500, 0)\r\n"
      "Wait(100)\r\n"
      "GlobalFlag[21] SoundGroupVolumeGet(3)\r\n");
  // Index 0 is filler so that expected[i] belongs to GlobalFlag[i]. Setters answer the state they
  // leave or head for: a volume set without a value answers the default 1000, and a fade answers
  // its target at once (100, 500). Silencing group 3 leaves its volume at 600. Group 34 reads 1000
  // and still answers 1000 after the set to 5; groups -1 and 40 read 0.
  const int expected[] = {0, 1000, 600, 600, 1, 1, 0, 1, 1, 600, 0, 0, 100, 100, 6, 6, 1000, 0, 0, 1000, 500, 500};
  for (int i = 1; i <= 21; ++i) EXPECT_EQ(GlobalFlagIn(system, i), expected[i]) << "GlobalFlag[" << i << "]";
}

TEST_F(SoundCommands, SilencedNumbersAreNeverStarted) {
  std::vector<uint8_t> system = Run(
      "SoundSilentSet(5, 1)\r\n"
      "GlobalFlag[1] SoundSilentGet(5)\r\n"
      "SoundPlay(5, \"long.wav\")\r\n"
      "GlobalFlag[2] SoundPlayCheck(5)\r\n"
      "SoundPlayLoop(5, \"long.wav\")\r\n"
      "GlobalFlag[3] SoundPlayCheck(5)\r\n"
      "SoundSilentSet(5, 0)\r\n"
      "GlobalFlag[4] SoundSilentGet(5)\r\n"
      "SoundPlay(5)\r\n"
      "GlobalFlag[5] SoundPlayCheck(5)\r\n"
      "SoundSilentSet(7, 1)\r\n"
      "SoundSilentSet(8, 1)\r\n"
      "SoundSilentSet(7, 0)\r\n"
      "GlobalFlag[6] SoundSilentGet(8)\r\n"
      "GlobalFlag[7] SoundSilentGet(7)\r\n");
  EXPECT_EQ(GlobalFlagIn(system, 1), 1);
  EXPECT_EQ(GlobalFlagIn(system, 2), 0) << "created with its name only";
  EXPECT_EQ(GlobalFlagIn(system, 3), 0);
  EXPECT_EQ(GlobalFlagIn(system, 4), 0);
  EXPECT_EQ(GlobalFlagIn(system, 5), 1) << "no longer silenced: the named sound is decoded and plays";
  // Silence is kept per number: clearing 7 leaves 8 silenced.
  EXPECT_EQ(GlobalFlagIn(system, 6), 1);
  EXPECT_EQ(GlobalFlagIn(system, 7), 0);
}

TEST_F(SoundCommands, WithoutAnAudioDeviceTheBoxComesOnceAndTheGameRuns) {
  testsupport::GameRunOptions options;
  // A driver name SDL does not know makes the device fail to open, which is the case under test.
  options.environment = {{"SDL_AUDIODRIVER", "no-such-driver"}};
  std::vector<uint8_t> system = Run(
      "SoundPlayLoop(1, \"long.wav\")\r\n"
      "SoundPlay(0, \"short.wav\")\r\n"
      "GlobalFlag[1] SoundPlayCheck(1)\r\n"
      "GlobalFlag[2] SoundPlayCheck(0)\r\n"
      "SoundStop(1)\r\n"
      "SoundGroupVolumeSetToFade(0, 10, 100)\r\n"
      "Wait(200)\r\n"
      "GlobalFlag[3] = 7\r\n",
      options);
  // Exactly one box, although several sound commands follow; each command must then act as if the
  // sound did not exist.
  EXPECT_EQ(CountBoxes(last, SoundBoxLine), 1u) << last.errorOutput;
  EXPECT_EQ(GlobalFlagIn(system, 1), 0);
  EXPECT_EQ(GlobalFlagIn(system, 2), 0);
  // Flag 3 is set only after the fade and the Wait, so a hang or abort in any sound command leaves
  // it at 0.
  EXPECT_EQ(GlobalFlagIn(system, 3), 7) << "the script ran to its end";
}

TEST_F(SoundCommands, AReturnToTheTitleIsNotNeededForSoundsToEnd) {
  // The program ends while sounds play and fade: shutdown stops the fade timer, then the stream thread,
  // then the device.
  game.Write("a.ogg", testsupport::EncodeOgg(testsupport::SineTone(44100, 2, 44100, 440, 5000), 2, 44100));
  std::vector<uint8_t> system = Run(
      "SoundLoadStream(1, \"a.ogg\")\r\nSoundPlayLoop(1)\r\nSoundPlayLoop(2, \"long.wav\")\r\n"
      "SoundStopToFade(2, 5000)\r\nSoundGroupVolumeSetToFade(0, 0, 5000)\r\nGlobalFlag[1] SoundPlayCheck(1)\r\n");
  // The script ends right after starting 5 s fades, so the program exits while they run; flag 1
  // reads 4 because the stream loops, and Run's exit-code check shows the exit still returns 0.
  EXPECT_EQ(GlobalFlagIn(system, 1), 4);
}

}  // namespace
