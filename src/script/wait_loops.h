// The waiting loops of `Wait` and `TimerWait`, and the arithmetic of the script timers and play time,
// written over an injected clock so that they can run on a simulated one.
#pragma once

#include <cstdint>
#include <functional>

namespace script {

// What a wait loop needs from the outside world.
struct WaitHooks {
  std::function<uint32_t()> now;             // the millisecond tick (wraps at 2^32)
  // Sleeps until the clock reaches the given tick; it may return sooner (woken to look at the ends again).
  std::function<void(uint32_t)> sleepUntil;
  std::function<bool()> interrupted;         // a request or a skip ends the wait early
};

// Longest single sleep of a wait loop, so that requests and clicks are seen within this many ms.
constexpr uint32_t WaitStepMs = 100;

// Waits `ms` milliseconds (nothing for 0 or less). Before each sleep the loop stops when the time
// has passed or `interrupted` is true; it sleeps the remaining time, at most WaitStepMs at once, counted
// from the tick it has just read (so a clock that jumps meanwhile is never overslept).
// Returns false when nothing was waited for (ms of 0 or less), true otherwise.
bool RunWait(int32_t ms, const WaitHooks& hooks);

// Waits until `ms` milliseconds have passed since `start` (a tick of the same clock). A negative `ms`
// returns at once. After each sleep (of the remaining time, at most WaitStepMs) the loop also stops when
// `interrupted` is true.
void RunTimerWait(uint32_t start, int32_t ms, const WaitHooks& hooks);

// Milliseconds since a timer's start tick; 0 for a timer that was never started (start 0).
int32_t TimerElapsed(int32_t start, uint32_t now);

// A timer as a save file keeps it: its start minus the time of saving; 0 for a timer that was never
// started, so that it stays unstarted after a load.
int32_t ScriptTimerToSaved(int32_t start, uint32_t now);
// A saved timer back as a start tick: the saved value plus the current time; 0 stays 0 (never started).
int32_t ScriptTimerFromSaved(int32_t saved, uint32_t now);

}  // namespace script
