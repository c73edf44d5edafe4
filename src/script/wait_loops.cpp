/*
 * Runs the two wait loops and converts script timer values, over a tick that wraps at 2^32. Every
 * tick difference is taken in unsigned arithmetic, so a wrap between start and now still gives the
 * right elapsed time.
 */
#include "script/wait_loops.h"

#include <algorithm>

namespace script {

bool RunWait(int32_t ms, const WaitHooks& hooks) {
  if (ms <= 0) return false;
  const uint32_t length = static_cast<uint32_t>(ms);
  const uint32_t start = hooks.now();
  for (;;) {
    const uint32_t now = hooks.now();
    // With start 0xFFFFFF00 and now 0x40, the unsigned difference is 0x140, which is 320 ms across
    // the wrap.
    const uint32_t elapsed = now - start;
    if (elapsed >= length) break;
    if (hooks.interrupted()) break;
    hooks.sleepUntil(now + std::min(length - elapsed, WaitStepMs));
  }
  return true;
}

void RunTimerWait(uint32_t start, int32_t ms, const WaitHooks& hooks) {
  if (ms <= 0) return;
  const uint32_t length = static_cast<uint32_t>(ms);
  for (;;) {
    const uint32_t now = hooks.now();
    const uint32_t elapsed = now - start;
    if (length <= elapsed) return;
    hooks.sleepUntil(now + std::min(length - elapsed, WaitStepMs));
    // Unlike RunWait, the interruption is checked only after sleeping, so when time remains at
    // least one sleep happens.
    if (hooks.interrupted()) return;
  }
}

int32_t TimerElapsed(int32_t start, uint32_t now) {
  if (start == 0) return 0;
  return static_cast<int32_t>(now - static_cast<uint32_t>(start));
}

int32_t ScriptTimerToSaved(int32_t start, uint32_t now) {
  if (start == 0) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(start) - now);
}

int32_t ScriptTimerFromSaved(int32_t saved, uint32_t now) {
  if (saved == 0) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(saved) + now);
}

}  // namespace script
