// The wait loops and timer arithmetic on a simulated clock.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/play_time.h"
#include "script/wait_loops.h"

namespace script {
namespace {

// A clock that only moves when the loop sleeps; `interruptAt` makes `interrupted` true from that tick on.
// `jumps`, when given, replace what each sleep moves the clock (a held clock stepped by another amount, or
// 0 for a sleeper woken early with no time passed).
struct SimulatedClock {
  uint32_t tick = 1000;
  uint32_t interruptAt = UINT32_MAX;
  std::vector<uint32_t> sleeps;
  std::vector<uint32_t> jumps;

  WaitHooks Hooks() {
    return WaitHooks{[this]() { return tick; },
                     [this](uint32_t until) {
                       sleeps.push_back(until - tick);
                       if (sleeps.size() <= jumps.size()) {
                         tick += jumps[sleeps.size() - 1];
                       } else {
                         tick = until;
                       }
                     },
                     [this]() { return tick >= interruptAt; }};
  }
};

TEST(WaitLoop, EndsWhenTheClockHasReachedItsTimeHoweverItGotThere) {
  struct Case {
    int32_t ms;
    std::vector<uint32_t> jumps;
    std::vector<uint32_t> sleeps;
  };
  const Case cases[] = {
      {1000, {1000}, {100}},               // one step over the whole time
      {1000, {999, 1}, {100, 1}},          // not a millisecond before its end
      {300, {0, 0, 300}, {100, 100, 100}}, // woken early with no time passed: sleeps again
      {250, {40, 40}, {100, 100, 100, 70}},  // small steps: each sleep counted from the tick it read
  };
  for (const Case& c : cases) {
    SimulatedClock clock;
    clock.jumps = c.jumps;
    EXPECT_TRUE(RunWait(c.ms, clock.Hooks()));
    EXPECT_EQ(clock.sleeps, c.sleeps) << c.ms;
  }
}

TEST(WaitLoop, SleepsInStepsOfAtMostOneHundredMs) {
  struct Case {
    int32_t ms;
    std::vector<uint32_t> sleeps;
    bool waited;
  };
  const Case cases[] = {
      {0, {}, false},
      {-5, {}, false},
      {1, {1}, true},
      {100, {100}, true},
      {250, {100, 100, 50}, true},
      {INT_MIN, {}, false},
  };
  for (const Case& c : cases) {
    SimulatedClock clock;
    EXPECT_EQ(RunWait(c.ms, clock.Hooks()), c.waited) << c.ms;
    EXPECT_EQ(clock.sleeps, c.sleeps) << c.ms;
  }
}

TEST(WaitLoop, EndsAtTheStepAfterAnInterruption) {
  SimulatedClock clock;
  clock.interruptAt = 1150;  // during the second step
  EXPECT_TRUE(RunWait(5000, clock.Hooks()));
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100, 100}));
}

TEST(WaitLoop, WaitsAcrossTheWrapOfTheTick) {
  SimulatedClock clock;
  clock.tick = UINT32_MAX - 30;
  EXPECT_TRUE(RunWait(150, clock.Hooks()));
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100, 50}));
}

TEST(TimerWaitLoop, WaitsForTheRestOfTheTimersTime) {
  struct Case {
    uint32_t startBeforeNow;
    int32_t ms;
    std::vector<uint32_t> sleeps;
  };
  const Case cases[] = {
      {0, 250, {100, 100, 50}},
      {200, 250, {50}},
      {250, 250, {}},
      {900, 250, {}},
      {0, 0, {}},
      {0, -1, {}},  // a negative time never waits (no 49-day wait)
  };
  for (const Case& c : cases) {
    SimulatedClock clock;
    RunTimerWait(clock.tick - c.startBeforeNow, c.ms, clock.Hooks());
    EXPECT_EQ(clock.sleeps, c.sleeps) << c.startBeforeNow << " " << c.ms;
  }
}

TEST(TimerWaitLoop, LooksAtInterruptionsOnlyAfterASleep) {
  SimulatedClock clock;
  clock.interruptAt = 0;  // interrupted from the start
  RunTimerWait(clock.tick, 1000, clock.Hooks());
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100}));
}

TEST(TimerArithmetic, ElapsedPlayTimeAndSavedForm) {
  EXPECT_EQ(TimerElapsed(0, 5000), 0);
  EXPECT_EQ(TimerElapsed(4000, 5000), 1000);
  EXPECT_EQ(TimerElapsed(-10, 20), 30);  // a start tick across the wrap

  EXPECT_EQ(core::PlayTimeValue(0, 5000, 5000), 0);
  EXPECT_EQ(core::PlayTimeValue(0, 5000, 5999), 0);
  EXPECT_EQ(core::PlayTimeValue(0, 5000, 6000), 1);
  EXPECT_EQ(core::PlayTimeValue(100, UINT32_MAX - 499, 1500), 102);  // across the wrap
  EXPECT_EQ(core::PlayTimeValue(INT_MAX, 0, 1000), INT_MIN);

  // A running timer keeps its elapsed time across a save and a load at another tick.
  const uint32_t saveTick = 90000;
  const int32_t start = static_cast<int32_t>(saveTick - 5000);
  const int32_t saved = ScriptTimerToSaved(start, saveTick);
  const uint32_t loadTick = 7000;
  EXPECT_EQ(TimerElapsed(ScriptTimerFromSaved(saved, loadTick), loadTick), 5000);
  // A timer that was never started stays unstarted.
  EXPECT_EQ(ScriptTimerToSaved(0, saveTick), 0);
  EXPECT_EQ(ScriptTimerFromSaved(0, loadTick), 0);
}

}  // namespace
}  // namespace script
