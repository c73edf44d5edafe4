// The CD player's requests against a disc image made here: which track sounds after each request, how the
// start times move, and what missing discs, damaged sheets and hostile track numbers do.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/audio.h"
#include "platform/clock.h"
#include "sound/cd_player.h"
#include "support/media_maker.h"
#include "support/poll_until.h"
#include "support/temp_folder.h"
#include "support/time_scale.h"

namespace {

using testsupport::CdTrackTone;

constexpr double Track1Hz = 441.0;
constexpr double Track2Hz = 882.0;
constexpr double Track4Hz = 661.5;
constexpr uint32_t HeardFrames = 4410;
// A request waits at most a second for the thread's answer; the margin on top (times the tests' time factor)
// is for the test thread itself being held up on a busy machine.
constexpr uint32_t AnswerWaitMs = 1000;
constexpr int AnswerMarginMs = 5000;

// Polls until the condition holds, at most limitMs; true when it held.
bool WaitFor(const std::function<bool()>& condition, uint32_t limitMs = 10000) {
  return testsupport::PollUntil(condition, std::chrono::milliseconds(limitMs), std::chrono::milliseconds(5));
}

class CdPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    cue = testsupport::WriteCdImage(disc, "TestDisc",
                                    {CdTrackTone{Track1Hz, 3}, CdTrackTone{Track2Hz, 1}, CdTrackTone{0, 1, 0, false},
                                     CdTrackTone{Track4Hz, 1, 12000, true, 30}});
    setenv("MORV_CD", cue.c_str(), 1);
    ASSERT_TRUE(platform::OpenAudioDevice(platform::AudioOutput::Manual));
  }
  void TearDown() override {
    player.Shutdown();
    platform::CloseAudioDevice();
    unsetenv("MORV_CD");
  }

  // The tone of the next frames of the mix: its frequency, 0 for silence.
  double Heard() {
    std::vector<int16_t> out(size_t{HeardFrames} * 2);
    EXPECT_TRUE(platform::RenderAudio(out.data(), HeardFrames));
    if (testsupport::RmsLevel(out, 0, HeardFrames) < 100) return 0.0;
    return testsupport::ToneFrequency(out, 0, HeardFrames);
  }
  // Waits until the thread has answered every request and the track is its current one. A request waits
  // at most a second for the answer, so on a busy machine the checks wait for the thread itself.
  bool Settled(int32_t track) {
    return WaitFor([&] { return player.requestsAnswered == player.requestsMade && player.currentTrack == track; });
  }
  // A started track's first sound may still be on its way from the reader thread: listen until the tone
  // sounds, at most a few seconds.
  bool Sounds(double tone) {
    return WaitFor([&] { return std::abs(Heard() - tone) <= tone * 0.03; }, 5000);
  }
  // Runs a request and checks that it was answered in time.
  void Timed(const char* what, const std::function<void()>& request) {
    const uint32_t start = platform::TimeGetTime();
    request();
    const auto limit = AnswerWaitMs + static_cast<uint32_t>(testsupport::ScaledMs(AnswerMarginMs));
    EXPECT_LE(platform::TimeGetTime() - start, limit) << what;
  }

  // The level of each block of HeardFrames / 10 frames (10 ms of sound) heard while the request runs on
  // another thread, until it has returned; `during` is called with each level as it is heard, still on the
  // listening thread.
  std::vector<double> LevelsWhile(const std::function<void()>& request,
                                  const std::function<void(double)>& during = nullptr) {
    std::atomic<bool> done{false};
    std::thread asking([&] {
      request();
      done = true;
    });
    std::vector<double> levels;
    std::vector<int16_t> out(size_t{HeardFrames / 10} * 2);
    while (!done) {
      EXPECT_TRUE(platform::RenderAudio(out.data(), HeardFrames / 10));
      levels.push_back(testsupport::RmsLevel(out, 0, HeardFrames / 10));
      if (during) during(levels.back());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a pace near the sound's own
    }
    asking.join();
    return levels;
  }

  testsupport::TempFolder disc;
  std::string cue;
  sound::CdPlayer player;
};

// The level of a full-scale track of amplitude 12000, and how many 10 ms blocks heard between a tenth and
// nine tenths of it: a fade gives dozens, a cut at most the one block it falls in.
constexpr double FullLevel = 12000 / 1.4142135623730951;
int FadingBlocks(const std::vector<double>& levels) {
  int count = 0;
  for (double level : levels) count += level > FullLevel * 0.1 && level < FullLevel * 0.9 ? 1 : 0;
  return count;
}

#define EXPECT_TONE(expected)                       \
  do {                                              \
    if ((expected) == 0.0) {                        \
      EXPECT_EQ(Heard(), 0.0) << "silence";         \
    } else {                                        \
      EXPECT_TRUE(Sounds(expected)) << "the tone";  \
    }                                               \
  } while (0)

// One request after another, each with the track that sounds afterwards.
struct Step {
  const char* request;  // "play", "stop", "stop-clear", "mute", "unmute"
  int32_t track = 0;
  int32_t mode = 0;
  int32_t current = 0;   // the thread's track afterwards
  int32_t requested = 0;
  double tone = 0.0;     // what is heard afterwards, 0 silence
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

const Scenario scenarios[] = {
    {"a track, another, a stop",
     {{"play", 1, 0, 1, 1, Track1Hz}, {"play", 2, 0, 2, 2, Track2Hz}, {"stop", 0, 0, 0, 0, 0.0}}},
    {"stopping without a fade", {{"play", 4, 1, 4, 4, Track4Hz}, {"stop-clear", 0, 0, 0, 0, 0.0}}},
    {"muting a looping track and unmuting it starts it again",
     {{"play", 2, 1, 2, 2, Track2Hz}, {"mute", 0, 0, 0, 2, 0.0}, {"unmute", 0, 0, 2, 2, Track2Hz}}},
    {"a track played once is dropped by unmuting",
     {{"play", 1, 0, 1, 1, Track1Hz}, {"mute", 0, 0, 0, 1, 0.0}, {"unmute", 0, 0, 0, 0, 0.0}}},
    {"a track asked for while muted starts at the unmute",
     {{"mute", 0, 0, 0, 0, 0.0}, {"play", 2, 1, 0, 2, 0.0}, {"unmute", 0, 0, 2, 2, Track2Hz}}},
    {"hostile track numbers play nothing and end nothing",
     {{"play", 3, 0, 3, 3, 0.0}, {"play", 99, 0, 99, 99, 0.0}, {"play", -7, 1, -7, -7, 0.0},
      {"play", INT_MAX, 1, INT_MAX, INT_MAX, 0.0}, {"play", INT_MIN, 0, INT_MIN, INT_MIN, 0.0},
      {"play", 1, 0, 1, 1, Track1Hz}}},
};

TEST_F(CdPlayerTest, RequestsAndWhatSoundsAfterThem) {
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    for (const Step& step : scenario.steps) {
      SCOPED_TRACE(step.request);
      const std::string request = step.request;
      if (request == "play") {
        Timed("play", [&] { player.Play(step.track, step.mode); });
      } else if (request == "stop") {
        Timed("stop", [&] { player.Stop(); });
      } else if (request == "stop-clear") {
        Timed("stop-clear", [&] { player.StopAndClearLength(); });
      } else {
        Timed(step.request, [&] { player.SetSilent(request == "mute"); });
      }
      // Muting wakes the thread without waiting for it; the checks wait for the thread.
      EXPECT_TRUE(Settled(step.current)) << "current " << player.currentTrack;
      EXPECT_EQ(player.requestedTrack, step.requested);
      EXPECT_TONE(step.tone);
    }
    player.SetSilent(false);
    player.Stop();
  }
}

TEST_F(CdPlayerTest, TheSameTrackAgainChangesNothing) {
  player.Play(1, 0);
  ASSERT_TRUE(Settled(1));
  const uint32_t started = player.playStartTime;
  ASSERT_NE(started, 0u);
  player.Play(1, 1);
  EXPECT_EQ(player.playStartTime, started) << "not started again";
  EXPECT_EQ(player.GetPlayMode(), 0) << "not even the mode changes";
  EXPECT_EQ(player.trackLength, 3000u);
}

TEST_F(CdPlayerTest, ALoopingTrackStartsAgainAfterItsWholeSecondsAndThePieceKeepsCounting) {
  player.Play(4, 1);
  ASSERT_TRUE(Settled(4));
  EXPECT_EQ(player.trackLength, 1000u) << "1 s and 30 sectors: whole seconds";
  // The start time is set once the track sounds, after the request was answered.
  ASSERT_TRUE(WaitFor([&] { return player.playStartTime != 0; }));
  const uint32_t firstStart = player.playStartTime;
  const uint32_t pieceStart = player.pieceStartTime;
  ASSERT_TRUE(WaitFor([&] { return player.playStartTime != firstStart; })) << "restarted";
  EXPECT_GE(player.playStartTime - firstStart, 1000u - 20u) << "after the track's length";
  EXPECT_EQ(player.pieceStartTime, pieceStart) << "the piece keeps its start";
  EXPECT_GE(player.Elapsed(sound::ElapsedSincePieceStart), 1000u - 20u);
  EXPECT_LT(player.Elapsed(sound::ElapsedSincePlayStart), player.Elapsed(sound::ElapsedSincePieceStart));
  EXPECT_EQ(player.Elapsed(3), 0u) << "no other kind";
  EXPECT_TONE(Track4Hz);
}

TEST_F(CdPlayerTest, AChangeOfTrackFadesTheLineOutFirst) {
  player.Play(1, 0);
  ASSERT_TRUE(Settled(1));
  const uint32_t start = platform::TimeGetTime();
  player.Play(2, 0);
  EXPECT_GE(platform::TimeGetTime() - start, 500u) << "51 steps of 10 ms before the new track";
  ASSERT_TRUE(Settled(2));
  EXPECT_TONE(Track2Hz);
  // The new track plays at the line's full level again.
  std::vector<int16_t> out(size_t{HeardFrames} * 2);
  ASSERT_TRUE(platform::RenderAudio(out.data(), HeardFrames));
  EXPECT_NEAR(testsupport::RmsLevel(out, 0, HeardFrames), 12000 / std::sqrt(2.0), 300);
}

// A stop fades a sounding track out; a stop that forgets the track's length (a CD command while skipping)
// cuts it at once.
TEST_F(CdPlayerTest, AStopFadesTheTrackOutAndAStopThatClearsTheLengthCutsIt) {
  struct Case {
    const char* what;
    bool clearLength;
    bool fades;
  };
  for (const Case& c : {Case{"stop", false, true}, Case{"stop clearing the length", true, false}}) {
    SCOPED_TRACE(c.what);
    player.Play(1, 0);
    ASSERT_TRUE(Settled(1));
    ASSERT_TRUE(Sounds(Track1Hz));
    const std::vector<double> levels = LevelsWhile([&] {
      if (c.clearLength) {
        player.StopAndClearLength();
      } else {
        player.Stop();
      }
    });
    EXPECT_TRUE(Settled(0));
    EXPECT_TONE(0.0);
    if (c.fades) {
      EXPECT_GE(FadingBlocks(levels), 20) << "the line falls in 51 steps";
    } else {
      EXPECT_LE(FadingBlocks(levels), 1) << "no fade: the track is cut";
    }
  }
}

// Two threads (a command and a session's resume) asking for the same track at once: the track is compared
// with the one requested under the request lock, so only one of them asks, and the track starts once.
TEST_F(CdPlayerTest, TheSameTrackAskedForByTwoThreadsAtOnceIsAskedForOnce) {
  for (int round = 0; round < 200; ++round) {
    const uint32_t before = player.requestsMade;
    std::atomic<int> ready{0};
    auto ask = [&] {
      ++ready;
      while (ready.load() < 2) {
      }
      player.Play(3, 0);
    };
    std::thread first(ask);
    std::thread second(ask);
    first.join();
    second.join();
    ASSERT_EQ(player.requestsMade - before, 1u) << "round " << round;
    player.Stop();
  }
}

// The play mode set while the thread starts a looping track (here during the fade of the track before)
// does not leave the track looping unwatched: the pass keeps the mode it started the track in and counts
// the repeat at the track's length (the mode now being to play once, that repeat is the last).
TEST_F(CdPlayerTest, APlayModeSetWhileALoopingTrackStartsEndsTheLoopAfterARepeat) {
  player.Play(1, 0);
  ASSERT_TRUE(Settled(1));
  ASSERT_TRUE(Sounds(Track1Hz));
  bool set = false;
  (void)LevelsWhile([&] { player.Play(4, 1); },
                    [&](double level) {
                      // The fade has begun: the thread has opened track 4 to loop.
                      if (!set && level < FullLevel * 0.9) {
                        player.SetPlayMode(0);
                        set = true;
                      }
                    });
  ASSERT_TRUE(set) << "the track before faded out";
  ASSERT_TRUE(Settled(4));
  ASSERT_TRUE(WaitFor([&] { return player.playStartTime != 0; }));
  const uint32_t firstStart = player.playStartTime;
  EXPECT_TRUE(WaitFor([&] { return player.playStartTime != firstStart; })) << "the repeat was counted";
  EXPECT_EQ(player.pieceStartTime, firstStart) << "as a repeat of the piece";
}

TEST_F(CdPlayerTest, WithoutAUsableDiscNothingPlaysAndTheStartIsTriedAgain) {
  struct Broken {
    const char* name;
    std::function<void(const testsupport::TempFolder&)> make;
  };
  const Broken broken[] = {
      {"missing image", [](const testsupport::TempFolder&) {}},
      {"damaged sheet", [](const testsupport::TempFolder& f) { f.Write("Bad.cue", std::string("TRACK x\nFILE\n")); }},
      {"missing bin", [](const testsupport::TempFolder& f) {
         f.Write("Bad.cue", std::string("FILE \"nothing.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"));
       }},
      {"short bin", [](const testsupport::TempFolder& f) {
         f.Write("Bad.cue", std::string("FILE \"b.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"));
         f.Write("b.bin", std::vector<uint8_t>(1000, 1));
       }},
  };
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.name);
    testsupport::TempFolder folder;
    b.make(folder);
    const std::string path = folder.File("Bad.cue");
    setenv("MORV_CD", path.c_str(), 1);
    Timed("play", [&] { player.Play(1, 1); });
    EXPECT_TRUE(Settled(1));
    EXPECT_EQ(player.trackLength, 0u);
    EXPECT_TONE(0.0);
    player.Stop();
  }
  // A disc that appears while the track is still asked for is played at the next try.
  setenv("MORV_CD", (disc.File("Later.cue")).c_str(), 1);
  player.Play(2, 1);
  EXPECT_TONE(0.0);
  testsupport::WriteCdImage(disc, "Later", {CdTrackTone{Track1Hz, 1}, CdTrackTone{Track4Hz, 2}});
  ASSERT_TRUE(WaitFor([&] { return player.trackLength == 2000u; }, 15000)) << "tried again within 5 s";
  EXPECT_TONE(Track4Hz);
}

TEST_F(CdPlayerTest, DrivesAreChosenByTheStartOfTheirDisplayName) {
  EXPECT_TRUE(player.SelectDriveByVolumeName("testd")) << "the image is named after its sheet, case ignored";
  EXPECT_TRUE(player.SelectDriveByVolumeName(""));
  EXPECT_FALSE(player.SelectDriveByVolumeName("TestDiscs"));
  EXPECT_FALSE(player.SelectDriveByVolumeName("Other"));
  player.Play(2, 0);
  ASSERT_TRUE(Settled(2));
  EXPECT_TONE(Track2Hz);
}

}  // namespace
