// CD tracks, MIDI pieces and movies as a player hears and sees them: scripts run in the real program with
// the mixed output captured (SDL's disk driver) and pictures taken by the automation.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/media_maker.h"
#include "support/sound_maker.h"
#include "support/temp_folder.h"

namespace {

using testsupport::CdTrackTone;
using testsupport::GlobalFlagIn;
using testsupport::TempFolder;

constexpr long Rate = 44100;
constexpr long Frames(long ms) { return ms * Rate / 1000; }
constexpr long WindowFrames = Frames(10);

struct Captured {
  testsupport::GameRunResult run;
  std::vector<int16_t> samples;
};

// A black system graphic, so that no box about it comes before what the automation waits for.
void WriteSystemGraphic(const TempFolder& game) {
  game.Write("system.mvg", MakeMvg({.colour = MakeBmp({.values = {0}})}));
}

// A script's wait for the file "heard", which RunCaptured makes when asked to (heardMs).
constexpr const char* WaitUntilHeard =
    "heard:\r\nWait(20)\r\nif(FileExistCheck(\"heard\") = 0) {\r\n  ScriptJump(heard)\r\n}\r\n";

// Runs the game while following its capture: once the capture has sounded (a sample above 300) and
// heardMs more have been captured, the file "heard" is made in the game folder. The synthesizer gets ready
// at its own pace after the first MIDIPlay, so a script that times what it hears waits for this.
testsupport::GameRunResult RunHearing(const TempFolder& game, const testsupport::GameRunOptions& options,
                                      const std::string& capturePath, long heardMs) {
  auto running = std::async(std::launch::async, [&] { return testsupport::RunGame(game.path(), options); });
  testsupport::GrowingCapture capture(capturePath);
  bool told = false;
  while (running.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    const long frames = static_cast<long>(capture.Update().size() / 2);
    const long first = capture.FirstFrameAbove(300);
    if (!told && first >= 0 && frames >= first + Frames(heardMs)) {
      game.Write("heard", std::string());
      told = true;
    }
  }
  return running.get();
}

// Runs the script with the mixed output captured; with heardMs of 0 or more the file "heard" is made as
// RunHearing says.
Captured RunCaptured(const TempFolder& game, const std::string& script, const std::string& automation = "",
                     std::vector<std::pair<std::string, std::string>> environment = {}, long heardMs = -1) {
  WriteSystemGraphic(game);
  game.Write("start.mvs", script);
  TempFolder capture;
  testsupport::GameRunOptions options;
  options.automation = automation;
  options.environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture.File("out.raw")}};
  options.environment.insert(options.environment.end(), environment.begin(), environment.end());
  Captured result;
  result.run = heardMs < 0 ? testsupport::RunGame(game.path(), options)
                           : RunHearing(game, options, capture.File("out.raw"), heardMs);
  result.samples = testsupport::ReadCapture(capture.File("out.raw"));
  return result;
}

long FrameCount(const Captured& c) { return static_cast<long>(c.samples.size() / 2); }
double Rms(const Captured& c, long first, long frames) {
  return testsupport::RmsLevel(c.samples, static_cast<size_t>(std::max(first, 0L)),
                               static_cast<size_t>(std::max(first + frames, 0L)));
}
double Tone(const Captured& c, long first, long frames) {
  return testsupport::ToneFrequency(c.samples, static_cast<size_t>(std::max(first, 0L)),
                                    static_cast<size_t>(std::max(first + frames, 0L)));
}
// The first 10 ms window from `from` whose level is above (or, with above false, at most) the threshold.
long FirstWindow(const Captured& c, long from, double threshold, bool above = true) {
  for (long f = std::max(from, 0L); f + WindowFrames <= FrameCount(c); f += WindowFrames)
    if ((Rms(c, f, WindowFrames) > threshold) == above) return f;
  return -1;
}

// The first frame from `from` where at least `frames` of silence begin; -1 when there is none.
long QuietRun(const Captured& c, long from, long frames) {
  for (long at = FirstWindow(c, from, 50, false); at >= 0; at = FirstWindow(c, at + WindowFrames, 50, false)) {
    const long next = FirstWindow(c, at, 50);
    if (next < 0 || next >= at + frames) return at;
  }
  return -1;
}

// The disc of these tests: 441 Hz for 3 s, 882 Hz for 1 s, a data track, 661.5 Hz for 2 s.
class CdAudio : public testing::Test {
 protected:
  void SetUp() override {
    cue = testsupport::WriteCdImage(disc, "MediaDisc",
                                    {CdTrackTone{441.0, 3, 12000}, CdTrackTone{882.0, 1, 12000},
                                     CdTrackTone{0, 1, 0, false}, CdTrackTone{661.5, 2, 12000}});
  }
  Captured Run(const std::string& script, const std::string& automation = "") {
    return RunCaptured(game, script, automation, {{"MORV_CD", cue}});
  }
  TempFolder game;
  TempFolder disc;
  std::string cue;
};

constexpr double Full = 12000 / 1.41421356;  // a tone's level at full volume

TEST_F(CdAudio, AChangeOfTrackFadesTheFirstOutAndAStopSilencesIt) {
  Captured c = Run("CD(1)\r\nWait(1200)\r\nCD(4)\r\nWait(1000)\r\nCD(0)\r\nWait(700)\r\n");
  ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
  const long first = FirstWindow(c, 0, Full / 2);
  ASSERT_GE(first, 0) << "track 1 sounds";
  EXPECT_NEAR(Tone(c, first, Frames(500)), 441.0, 441.0 * 0.02);
  EXPECT_NEAR(Rms(c, first + Frames(100), Frames(300)), Full, Full * 0.05) << "at the line's full level";
  // The end of the fade: its last steps are below 5 % of the full level.
  const long gap = FirstWindow(c, first, Full * 0.05, false);
  ASSERT_GT(gap, first);
  const long second = FirstWindow(c, gap, Full / 2);
  ASSERT_GT(second, gap) << "track 4 follows";
  EXPECT_LT(second - gap, Frames(300)) << "as the fade ends: it was read while the first faded";
  EXPECT_NEAR(Tone(c, second + Frames(50), Frames(400)), 661.5, 661.5 * 0.02);
  EXPECT_NEAR(Rms(c, second + Frames(100), Frames(300)), Full, Full * 0.05) << "the line is back at its level";
  // Before the gap the first track faded out: 51 steps of 10 ms from full level to silence.
  EXPECT_LT(Rms(c, gap - Frames(60), Frames(50)), Full * 0.25) << "almost silent at the end of the fade";
  EXPECT_GT(Rms(c, gap - Frames(300), Frames(40)), Full * 0.3) << "still sounding half-way";
  EXPECT_LT(Rms(c, gap - Frames(300), Frames(40)), Full * 0.8) << "but lower";
  EXPECT_GT(Rms(c, gap - Frames(700), Frames(100)), Full * 0.95) << "full before the fade";
  const long silentAgain = FirstWindow(c, second, 50, false);
  ASSERT_GT(silentAgain, second);
  EXPECT_LT(FirstWindow(c, silentAgain, 50), 0) << "CD(0) leaves silence";
}

TEST_F(CdAudio, ALoopingTrackRepeatsAndAMutedOneResumesFromItsStart) {
  // Track 2 lasts a second: it loops; muted it stops, the mute is told, and unmuting starts it again.
  Captured c = Run("CD(2, 1)\r\nWait(2500)\r\nCDSilentSet(1)\r\nGlobalFlag[2] CDSilentGet()\r\nWait(1200)\r\n"
                   "CDSilentSet(0)\r\nGlobalFlag[3] CDSilentGet()\r\nWait(700)\r\nCD(0)\r\n");
  ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
  const long first = FirstWindow(c, 0, Full / 2);
  ASSERT_GE(first, 0);
  for (long at : {Frames(200), Frames(1300), Frames(2200)}) {
    SCOPED_TRACE(at);
    EXPECT_NEAR(Tone(c, first + at, Frames(200)), 882.0, 882.0 * 0.02) << "the track plays on past its length";
  }
  // Each repeat follows the one before without a gap: no 5 ms around the ends of the first two repeats falls
  // silent. (Only there: a thread starved by a busy machine can make a gap anywhere, a reader that starts
  // the track again makes one at each repeat.)
  constexpr long Short = Frames(5);
  for (long end : {Frames(1000), Frames(2000)}) {
    for (long at = first + end - Frames(100); at + Short <= first + end + Frames(100); at += Short) {
      if (Rms(c, at, Short) < Full / 2) {
        ADD_FAILURE() << "a gap " << (at - first) * 1000 / Rate << " ms into the track";
        break;
      }
    }
  }
  const long muted = QuietRun(c, first + Frames(2300), Frames(300));
  ASSERT_GT(muted, first);
  const long resumed = FirstWindow(c, muted, Full / 2);
  ASSERT_GT(resumed, muted) << "unmuting starts the looping track again";
  EXPECT_GE(resumed - muted, Frames(500));
  EXPECT_NEAR(Tone(c, resumed, Frames(300)), 882.0, 882.0 * 0.02);
  std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 2), 1);
  EXPECT_EQ(GlobalFlagIn(system, 3), 0);
}

// A piece's time runs in real time, and CDWait waits what is left of it on the game clock (as a wait for the
// player, which a click ends). On the running clock the wait lasts at least until 1500 ms from the piece's
// start, which comes after the timer's. On the held clock, a piece 1000 real ms old has at most 500 ms left
// of 1500, which a step of 1000 ends (a wait of 1500 measured from the CDWait would not end there); then
// waits for what has already played, and for times of 0 or less, take none of the clock's time (one that
// waited would end in the later steps).
TEST_F(CdAudio, CdWaitMeasuresFromThePiecesStartAndAClickEndsIt) {
  Captured running = Run("TimerStart(0)\r\nCD(1)\r\nWait(500)\r\nCDWait(1500)\r\nGlobalFlag[1] TimerGet(0)\r\n");
  ASSERT_EQ(running.run.exitCode, 0) << running.run.errorOutput;
  EXPECT_GE(GlobalFlagIn(game.Read("System.dat"), 1), 1500 - 1)
      << "1500 ms from the piece's start, which came after the timer's";

  Captured held = Run("KeyWait()\r\nCD(1)\r\nKeyWait()\r\n"
                      "TimerStart(0)\r\nCDWait(1500)\r\nGlobalFlag[2] TimerGet(0)\r\n"
                      "TimerStart(0)\r\nCDWait(0)\r\nCDWait(-5)\r\nCDWait(1000)\r\nCDPlayTime(1)\r\n"
                      "GlobalFlag[3] TimerGet(0)\r\nKeyWait()\r\n",
                      "wait-input\nclock hold\nclick 100 100\nwait-input\nwait 1000\nclick 100 100\nclock step 0\n"
                      "clock step 1000\nclock step 5000\nclock step 10000\nwait-input\nclick 100 100\n");
  ASSERT_EQ(held.run.exitCode, 0) << held.run.errorOutput;
  std::vector<uint8_t> system = game.Read("System.dat");
  // A machine that took 500 ms more to get to the CDWait leaves it nothing to wait for: 0.
  EXPECT_LE(GlobalFlagIn(system, 2), 1000) << "what was left of 1500 ms from the piece's start";
  EXPECT_EQ(GlobalFlagIn(system, 3), 0) << "no wait for what has already played, nor for times of 0 or less";

  // On the held clock only the click can end the wait (the step of 30 s would end it otherwise); the step of
  // 0 lets the script go on from it at the same reading.
  Captured clicked = Run("KeyWait()\r\nCD(4, 1)\r\nTimerStart(0)\r\nCDWait(20000)\r\nGlobalFlag[4] TimerGet(0)\r\n",
                         "wait-input\nclock hold\nclick 100 100\nwait-input\nclick 100 100\nclock step 0\n"
                         "clock step 30000\n");
  ASSERT_EQ(clicked.run.exitCode, 0) << clicked.run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 4), 0) << "the click ended the wait";
}

TEST_F(CdAudio, HostileTracksAndBrokenDiscsPlayNothingAndEndNormally) {
  struct Case {
    const char* name;
    std::string script;
    std::string image;  // MORV_CD; the test disc when empty
  };
  disc.Write("broken.cue", std::string("FILE \"MediaDisc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:99:00\n"));
  const Case cases[] = {
      {"a data track and tracks past the end",
       "CD(3)\r\nWait(300)\r\nCD(5, 1)\r\nWait(300)\r\nCD(99)\r\nCD(-1)\r\nCD(2147483647)\r\nCD(-2147483648, 1)\r\n"
       "Wait(300)\r\n",
       ""},
      {"a missing image", "CD(1, 1)\r\nWait(500)\r\n", disc.File("nowhere.cue")},
      {"a damaged sheet", "CD(1, 1)\r\nWait(500)\r\n", disc.File("broken.cue")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Captured c = RunCaptured(game, k.script, "", {{"MORV_CD", k.image.empty() ? cue : k.image}});
    EXPECT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
    EXPECT_FALSE(c.run.timedOut);
    EXPECT_LT(FirstWindow(c, 0, 50), 0) << "silence";
  }
}

TEST_F(CdAudio, TheSessionLockStopsTheTrackAndTheUnlockStartsItAgain) {
  // The script tells the automation that the track plays with a box (a missing script), then waits while
  // the automation locks and unlocks the session.
  Captured c = Run("CD(2, 1)\r\nWait(300)\r\nScriptCall(\"playing.mvs\")\r\nWait(2500)\r\n",
                   "wait-input\nsession lock\nwait 800\nsession unlock\n");
  ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
  const long first = FirstWindow(c, 0, Full / 2);
  ASSERT_GE(first, 0);
  const long paused = FirstWindow(c, first, 50, false);
  ASSERT_GT(paused, first);
  const long back = FirstWindow(c, paused + Frames(300), Full / 2);
  ASSERT_GT(back, paused) << "the unlock asks for the track again";
  EXPECT_NEAR(Tone(c, back, Frames(300)), 882.0, 882.0 * 0.02);
}

TEST(Midi, APieceRepeatsUntilStoppedAndANewPieceReplacesIt) {
  TempFolder game;
  // An ocarina's A4 (440 Hz) for 400 ms, then 400 ms of rest; the second piece the same an octave up.
  game.Write("a.mid", testsupport::MakeMidiFile(1, 400, 400, 69, 79));
  game.Write("Music/B.MID", testsupport::MakeMidiFile(1, 400, 400, 81, 79));
  // The script goes on from the moment the first note sounds.
  Captured c = RunCaptured(game,
                           "MIDIPlay(\"a.mid\")\r\n" + std::string(WaitUntilHeard) +
                               "Wait(2600)\r\nMIDIPlay(\"music\\b.mid\")\r\nWait(2000)\r\n"
                               "MIDIStop()\r\nWait(1200)\r\nMIDIPlay(\"missing.mid\")\r\nMIDIPlay(\"start.mvs\")\r\n"
                               "Wait(300)\r\n",
                           "", {}, 0);
  ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
  // Each start of the note: a window above 300 after one below 150.
  std::vector<long> onsets;
  bool quiet = true;
  for (long f = 0; f + WindowFrames <= FrameCount(c); f += WindowFrames) {
    const double level = Rms(c, f, WindowFrames);
    if (quiet && level > 300) onsets.push_back(f);
    if (level > 300) quiet = false;
    if (level < 150) quiet = true;
  }
  ASSERT_GE(onsets.size(), 4u) << "the first piece repeats, then the second plays";
  EXPECT_NEAR(Tone(c, onsets[0] + Frames(50), Frames(250)), 440.0, 440.0 * 0.03);
  EXPECT_NEAR(onsets[1] - onsets[0], Frames(800), Frames(200)) << "the piece starts again at its end";
  size_t second = 0;
  while (second < onsets.size() && std::abs(Tone(c, onsets[second] + Frames(50), Frames(250)) - 880.0) > 880 * 0.03)
    ++second;
  ASSERT_LT(second, onsets.size()) << "the second piece, found in any case and with a backslash";
  EXPECT_GE(second, 2u) << "after the first piece's repeats";
  for (size_t i = second; i < onsets.size(); ++i)
    EXPECT_NEAR(Tone(c, onsets[i] + Frames(50), Frames(250)), 880.0, 880.0 * 0.03) << "the first piece is gone";
  EXPECT_GE(onsets.size() - second, 2u) << "the second piece repeats too";
  EXPECT_LT(onsets.back(), onsets[second] + Frames(2000)) << "MIDIStop stops it; files that are no pieces play nothing";
}

// The level of a General MIDI synthesizer's output: a full chord comes near full scale, as on a desktop, and
// the loudest passages are kept from clipping.
TEST(Midi, AFullVelocityChordPeaksNearFullScaleAndADensePassageDoesNotClip) {
  using testsupport::MidiChordPart;
  const std::vector<int> ten = {36, 43, 48, 52, 55, 60, 64, 67, 72, 76};
  struct Case {
    const char* name;
    std::vector<uint8_t> piece;
    long heardMs;  // how long the piece sounds
    double lowestPeakDb, highestPeakDb;  // dB of full scale
  };
  const Case cases[] = {
      {"a piano's four-note chord", testsupport::MakeMidiChords({{0, 0, {60, 64, 67, 72}}}, 1, 1500, 500), 2000,
       -8.0, -2.0},
      // Ten notes at once on each of six channels: piano, strings, brass, organ, guitar and trumpet.
      {"a dense passage",
       testsupport::MakeMidiChords(
           {{0, 0, ten}, {1, 48, ten}, {2, 61, ten}, {3, 19, ten}, {4, 30, ten}, {5, 56, ten}}, 3, 1000, 200),
       3600, -6.0, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempFolder game;
    game.Write("piece.mid", k.piece);
    Captured c = RunCaptured(game, "MIDIPlay(\"piece.mid\")\r\n" + std::string(WaitUntilHeard) + "MIDIStop()\r\n",
                             "", {}, k.heardMs);
    ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
    const long first = testsupport::FirstFrameAbove(c.samples, 300);
    ASSERT_GE(first, 0) << "the piece sounds";
    const int peak = testsupport::PeakInFrames(c.samples, 0, c.samples.size() / 2);
    const double peakDb = 20 * std::log10(peak / 32768.0);
    EXPECT_GE(peakDb, k.lowestPeakDb);
    EXPECT_LE(peakDb, k.highestPeakDb);
    EXPECT_LT(peak, 32767) << "no sample at full scale: nothing is clipped";
  }
}

class Movies : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::MakeMovie(game.File("clip.mpg"), {{0xFF0000, 1200}, {0x0000FF, 1200}}, 160, 120, 1000.0));
    WriteSystemGraphic(game);
  }
  static uint32_t CentrePixel(const TempFolder& folder, const std::string& name) {
    graphics::DecodedImage image;
    if (!graphics::DecodePng(folder.Read(name), image) || image.width == 0) return 0xFFFFFFFF;
    return image.pixels[static_cast<size_t>(image.height / 2) * static_cast<size_t>(image.width) +
                        static_cast<size_t>(image.width / 2)] & 0xFFFFFF;
  }
  static bool Near(uint32_t rgb, uint32_t want) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 40) return false;
    return true;
  }
  TempFolder game;
};

TEST_F(Movies, PicturesShowInSnapshotsTheSoundIsCapturedAndAClickSkips) {
  // Blue for long enough that the click comes well before the end however slowly the run goes.
  ASSERT_TRUE(testsupport::MakeMovie(game.File("clip.mpg"), {{0xFF0000, 1200}, {0x0000FF, 8000}}, 160, 120, 1000.0));
  Captured c = RunCaptured(game,
                           "ScriptSkipMode(1)\r\nGlobalFlag[1] MovieVolumeGet()\r\nMoviePlay(\"CLIP.MPG\")\r\n"
                           "ScriptCall(\"after.mvs\")\r\n",
                           "wait-input\nsnapshot red.png\nwait-frames 35 120000\nsnapshot blue.png\nclick 50 50\n"
                           "wait-input\nsnapshot after.png\n");
  ASSERT_EQ(c.run.exitCode, 0) << c.run.errorOutput;
  EXPECT_TRUE(Near(CentrePixel(game, "red.png"), 0xFF0000)) << std::hex << CentrePixel(game, "red.png");
  EXPECT_TRUE(Near(CentrePixel(game, "blue.png"), 0x0000FF)) << std::hex << CentrePixel(game, "blue.png");
  const uint32_t after = CentrePixel(game, "after.png");
  EXPECT_FALSE(Near(after, 0x0000FF) || Near(after, 0xFF0000)) << "the game's picture is back";
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 1), 1000) << "the movie volume starts at 1000";
  const long sound = FirstWindow(c, 0, 300);
  ASSERT_GE(sound, 0) << "the movie's sound is captured";
  EXPECT_NEAR(Tone(c, sound + Frames(50), Frames(400)), 1000.0, 1000.0 * 0.02);
  // The click skipped the movie before its 9.2 s: the sound ends with a half-second fade.
  const long end = testsupport::LastFrameAbove(c.samples, 300);
  ASSERT_GT(end, sound);
  EXPECT_LT(end - sound, Frames(8000)) << "skipped";
  // The fade's steps on the linear law: -10 dB after 50 ms, -20 dB after 100 ms, ...
  const double steady = Rms(c, sound + Frames(100), Frames(200));
  EXPECT_LT(Rms(c, end - Frames(20), Frames(20)), steady * 0.5) << "the sound fades out";
}

TEST_F(Movies, TheVolumeSetsTheSoundsLevelAndAnUnskippableMoviePlaysToItsEnd) {
  Captured loud = RunCaptured(game, "MoviePlay(\"clip.mpg\")\r\n");
  ASSERT_EQ(loud.run.exitCode, 0) << loud.run.errorOutput;
  Captured soft = RunCaptured(game,
                              "GlobalFlag[1] MovieVolumeSet(900)\r\nGlobalFlag[2] MovieVolumeGet(1)\r\n"
                              "GlobalFlag[3] MovieVolumeSet(900)\r\nGlobalFlag[4] MovieVolumeGet()\r\n"
                              "MoviePlay(\"clip.mpg\")\r\n",
                              "wait-frames 5 120000\nclick 50 50\nkey Return\n");
  ASSERT_EQ(soft.run.exitCode, 0) << soft.run.errorOutput;
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 1), 900);
  EXPECT_EQ(GlobalFlagIn(system, 2), 1) << "one argument sets, with either name";
  EXPECT_EQ(GlobalFlagIn(system, 3), 900);
  EXPECT_EQ(GlobalFlagIn(system, 4), 900) << "no argument only reads";
  const long loudStart = FirstWindow(loud, 0, 300);
  const long softStart = FirstWindow(soft, 0, 30);
  ASSERT_GE(loudStart, 0);
  ASSERT_GE(softStart, 0);
  const double loudLevel = Rms(loud, loudStart + Frames(300), Frames(500));
  const double softLevel = Rms(soft, softStart + Frames(300), Frames(500));
  EXPECT_NEAR(softLevel / loudLevel, 0.3162, 0.02) << "900 on the linear law: -10 dB";
  // Neither movie is skippable (the frame's skip mode is 0): both play their whole 2.4 s.
  for (const Captured* run : {&loud, &soft}) {
    const long start = FirstWindow(*run, 0, 30);
    const long end = testsupport::LastFrameAbove(run->samples, 30);
    EXPECT_GT(end - start, Frames(2200));
  }
}

TEST_F(Movies, FilesThatAreNoMoviesShowTheErrorBoxAndTheScriptGoesOn) {
  ASSERT_TRUE(testsupport::MakeMovie(game.File("sound.mpg"), {}, 0, 0, 500.0)) << "a file with sound only";
  std::vector<uint8_t> clip = game.Read("clip.mpg");
  std::vector<uint8_t> cut(clip.begin(), clip.begin() + static_cast<long>(clip.size() / 50));
  game.Write("cut.mpg", cut);
  std::vector<uint8_t> noise(clip.size() / 4);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  game.Write("noise.mpg", noise);
  game.Write("empty.mpg", std::string());
  for (const char* file : {"missing.mpg", "sound.mpg", "noise.mpg", "empty.mpg", "..\\outside.mpg"}) {
    SCOPED_TRACE(file);
    game.Write("start.mvs", "ScriptSkipMode(1)\r\nMoviePlay(\"" + std::string(file) + "\")\r\nGlobalFlag[5] = 7\r\n");
    testsupport::GameRunResult run = testsupport::RunGame(game.path(), {});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_TRUE(run.HasBox("Error | DirectShow VideoDecoderError | OK")) << run.errorOutput;
    EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 5), 7) << "the script went on";
  }
  // A cut movie plays what it holds and ends by itself.
  game.Write("start.mvs", std::string("MoviePlay(\"cut.mpg\")\r\nGlobalFlag[6] = 8\r\n"));
  testsupport::GameRunResult run = testsupport::RunGame(game.path(), {});
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 6), 8);
}

}  // namespace
