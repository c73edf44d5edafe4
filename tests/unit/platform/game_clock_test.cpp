// The game clock: holding, stepping and running it, the sleeps on it, and how a step is known to be
// settled. A test thread stands in for the engine thread, the test itself for the frame thread and the
// automation.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/clock.h"
#include "platform/game_clock.h"
#include "support/time_scale.h"

namespace platform {
namespace {

// Waits (generously bounded) until the condition holds; false when it never did.
bool Eventually(const std::function<bool()>& condition) {
  const auto limit = std::chrono::steady_clock::now() + testsupport::Scaled(std::chrono::seconds(20));
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

class GameClockTest : public testing::Test {
 protected:
  void SetUp() override {
    const uint64_t held = HoldGameClock();
    Frame(0);
    EXPECT_TRUE(FrameTickedAt(held));
  }
  void TearDown() override { RunGameClock(); }

  // The frame thread's part: it takes up the steps and ticks at the new reading.
  static void Frame(uint32_t elapsed) { ReportFrameTick(FrameClockReading().generation, elapsed); }
  // A step as the automation makes it, with the frame thread's tick at the new reading.
  uint64_t Step(uint32_t ms) {
    uint64_t generation = 0;
    EXPECT_TRUE(StepGameClock(ms, generation));
    Frame(ms);
    return generation;
  }
};

TEST_F(GameClockTest, AHeldClockMovesOnlyByItsSteps) {
  const GameClockReading before = ReadGameClock();
  EXPECT_TRUE(GameClockHeld());
  EXPECT_EQ(GameTime(), before.ms);
  // A step is taken up by the frame thread, right before it ticks.
  uint64_t generation = 0;
  ASSERT_TRUE(StepGameClock(250, generation));
  EXPECT_EQ(GameTime(), before.ms);
  EXPECT_FALSE(FrameTickedAt(generation));
  Frame(250);
  EXPECT_TRUE(FrameTickedAt(generation));
  EXPECT_EQ(generation, before.generation + 1);
  EXPECT_EQ(GameTime(), before.ms + 250);
  (void)Step(0);  // a step of 0 raises the generation and leaves the reading
  EXPECT_EQ(GameTime(), before.ms + 250);
  EXPECT_EQ(ReadGameClock().generation, before.generation + 2);

  RunGameClock();
  EXPECT_FALSE(GameClockHeld());
  uint64_t unused = 0;
  EXPECT_FALSE(StepGameClock(10, unused)) << "a running clock is not stepped";
  // It goes on from its reading, not from the real clock's.
  EXPECT_TRUE(GameTimeReached(GameTime(), before.ms + 250));
  EXPECT_FALSE(GameTimeReached(GameTime(), before.ms + 250 + 3600000));
}

TEST_F(GameClockTest, ReadingsCompareAcrossTheWrap) {
  struct Case {
    uint32_t now, deadline;
    bool reached;
  };
  for (Case c : {Case{10, 10, true}, Case{9, 10, false}, Case{5, UINT32_MAX - 5, true},
                 Case{UINT32_MAX - 5, 5, false}}) {
    EXPECT_EQ(GameTimeReached(c.now, c.deadline), c.reached) << c.now << " " << c.deadline;
  }
}

// A sleep on the held clock ends at the step that reaches its time, not one before, and sleeps without
// spinning in between: the step is settled only once the sleeper has looked at the new reading and slept
// again.
TEST_F(GameClockTest, ASleepEndsAtTheStepThatReachesItsTime) {
  const uint32_t deadline = GameTime() + 100;
  std::atomic<bool> ended{false};
  std::atomic<int> sleeps{0};
  std::thread engine([&] {
    while (!SleepUntilGameTime(deadline)) ++sleeps;
    ended = true;
  });
  ASSERT_TRUE(Eventually([&] { return ClockStepSettled(ReadGameClock().generation, false); }));
  for (uint32_t ms : {30u, 69u}) {
    const uint64_t generation = Step(ms);
    ASSERT_TRUE(Eventually([&] { return ClockStepSettled(generation, false); })) << "asleep again after " << ms;
    EXPECT_FALSE(ended.load());
  }
  const int sleepsBefore = sleeps.load();
  EXPECT_LE(sleepsBefore, 2) << "one look for each step";
  (void)Step(1);
  engine.join();
  EXPECT_TRUE(ended.load());
}

TEST_F(GameClockTest, AWakeMakesASleeperLookAgainWithoutTimePassing) {
  const uint32_t deadline = GameTime() + 1000;
  std::atomic<bool> woken{false};
  std::thread engine([&] {
    const bool reached = SleepUntilGameTime(deadline);
    EXPECT_FALSE(reached);
    woken = true;
  });
  ASSERT_TRUE(Eventually([&] { return ClockStepSettled(ReadGameClock().generation, false); }));
  WakeGameClockSleepers();
  engine.join();
  EXPECT_TRUE(woken.load());
}

TEST_F(GameClockTest, AFrameTickWakesTheWaitForItButTheSameHeldReadingDoesNot) {
  const uint64_t serial = FrameTickSerial();
  Frame(0);  // the same held reading again: no new tick
  EXPECT_EQ(FrameTickSerial(), serial);
  std::atomic<bool> ticked{false};
  std::thread engine([&] {
    SleepUntilFrameTick(serial, 100000);
    ticked = true;
  });
  ASSERT_TRUE(Eventually([&] { return ClockStepSettled(ReadGameClock().generation, false); }));
  EXPECT_FALSE(ticked.load());
  (void)Step(16);
  engine.join();
  EXPECT_EQ(FrameTickSerial(), serial + 1);
}

// What counts as the engine thread waiting again after a step.
TEST_F(GameClockTest, AStepIsSettledOnceFramesAndEngineHaveCaughtUp) {
  uint64_t generation = 0;
  ASSERT_TRUE(StepGameClock(40, generation));
  EXPECT_FALSE(ClockStepSettled(generation, true)) << "the frame thread has not ticked at the new reading";
  Frame(40);
  EXPECT_TRUE(ClockStepSettled(generation, true)) << "a wait for the player that reads no clock";
  EXPECT_FALSE(ClockStepSettled(generation, false)) << "the engine thread runs";
  {
    EngineClockWait timed;  // a timed wait for the player: it counts only once it has seen the reading
    EXPECT_FALSE(ClockStepSettled(generation, true));
    timed.Sleeping(generation - 1);
    EXPECT_FALSE(ClockStepSettled(generation, true));
    timed.Woken();
    timed.Sleeping(generation);
    EXPECT_TRUE(ClockStepSettled(generation, true));
  }
  EXPECT_TRUE(ClockStepSettled(generation, true));

  static std::atomic<int> frameWakes{0};
  InstallGameClockHooks({.wakeFrameThread = [] { ++frameWakes; }});
  const int wakesBefore = frameWakes.load();
  const uint64_t request = RequestSettledPicture();
  EXPECT_EQ(frameWakes.load(), wakesBefore + 1) << "the frame thread is woken for the picture";
  EXPECT_FALSE(SettledPictureDone(request));
  ReportFrameDone(request - 1);  // a frame begun before the request
  EXPECT_FALSE(SettledPictureDone(request));
  ReportFrameDone(request);
  EXPECT_TRUE(SettledPictureDone(request));

  // A frame thread that stops leaves no picture to come: what was asked for is the picture presented last.
  const uint64_t pending = RequestSettledPicture();
  InstallGameClockHooks({});
  EXPECT_TRUE(SettledPictureDone(pending));
  EXPECT_TRUE(SettledPictureDone(RequestSettledPicture())) << "and with none running, at once";
}

TEST_F(GameClockTest, AnEngineClockWaitIsWokenByStepsThroughItsOwnWake) {
  std::atomic<int> wakes{0};
  {
    EngineClockWait wait([&] { ++wakes; });
    (void)Step(5);
    EXPECT_EQ(wakes.load(), 1);
    WakeGameClockSleepers();
    EXPECT_EQ(wakes.load(), 2);
  }
  (void)Step(5);
  EXPECT_EQ(wakes.load(), 2) << "no wake once the wait is over";
}

}  // namespace
}  // namespace platform
