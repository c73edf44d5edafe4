/*
 * Implements the pacer. It notes the clock as the start and decides once, when built, whether
 * presents reach the window. SleepUntil parks the engine thread and loops until the deadline or a
 * stop test. The kinds end each step with EndStep or EndTimedStep, which present, wait and report
 * whether to go on.
 */
#include "window/transition_pacer.h"

#include <algorithm>

#include "core/system_record.h"
#include "graphics/accelerated_renderer.h"
#include "platform/game_clock.h"
#include "window/engine_park_scope.h"
#include "window/game_window.h"

namespace window {

TransitionPacer::TransitionPacer(GameWindow& window, StopTests tests)
    : window(window), tests(tests), start(platform::GameTime()),
      presents(graphics::ActiveAcceleratedRenderer() == nullptr) {}

uint32_t TransitionPacer::Now() { return platform::GameTime(); }

// Unsigned subtraction keeps the difference right even if the clock wraps past its maximum.
uint32_t TransitionPacer::SinceStart() const { return platform::GameTime() - start; }

bool TransitionPacer::Due(uint64_t due) const { return SinceStart() >= due; }

bool TransitionPacer::MustStop() const {
  if (core::systemRecord.quitRequested.load() != 0) return true;
  if (tests == StopTests::QuitOnly) return false;
  if (window.InputCutsShort()) return true;
  // With TransitionLayer only a quit or input stops the steps. Transition also stops when
  // drawStopped reads 0.
  return tests == StopTests::Transition && window.drawStopped.load() == 0;
}

void TransitionPacer::Present(const platform::Rect& rect) {
  if (presents) window.Present(rect);
}

void TransitionPacer::PresentAll() { Present({0, 0, window.backSurface.Width(), window.backSurface.Height()}); }

void TransitionPacer::SleepUntil(uint32_t deadline) {
  EngineParkScope parked;
  // A sleep can return early, so the deadline and the stop tests are checked again on each pass.
  while (!platform::GameTimeReached(platform::GameTime(), deadline) && !MustStop())
    (void)platform::SleepUntilGameTime(deadline);
}

bool TransitionPacer::EndStep(const platform::Rect& presented, uint32_t stepStart, uint32_t ms) {
  Present(presented);
  SleepUntil(stepStart + ms);
  return !MustStop();
}

bool TransitionPacer::EndTimedStep(const platform::Rect& presented, uint64_t due) {
  // A step that is already due is neither presented nor waited for, so a late run catches up. The
  // final PresentAll then shows the result.
  if (!Due(due)) {
    Present(presented);
    SleepUntil(start + static_cast<uint32_t>(std::min<uint64_t>(due, UINT32_MAX)));
  }
  return !MustStop();
}

}  // namespace window
