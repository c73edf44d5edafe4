// The pacing of the screen transitions and effects: the steps are timed by the game clock, presented
// through the game window, and stopped by the stop tests (the program is quitting, the player's input
// cuts the transition short, another party let the frozen picture run again).
//
// Engine thread only. The sleeps park the engine thread (window/engine_park_scope.h) and end early when a
// stop test says so, so a transition under a held clock never waits for a step that a click has ended.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace window {

class GameWindow;

// Whether the player's input and an unfrozen picture stop the steps (transitions) or not (effects, which
// always run all their steps; only a quit ends their sleeps). The transitions drawn on the transition
// layer run with the picture unfrozen: only a quit or the input stops them.
enum class StopTests { Transition, TransitionLayer, QuitOnly };

class TransitionPacer {
 public:
  // The clock's reading now is the start of the transition.
  TransitionPacer(GameWindow& window, StopTests tests);

  // The game clock's reading (ms).
  static uint32_t Now();
  // The clock's reading at the start.
  uint32_t Start() const { return start; }
  // Milliseconds since the start.
  uint32_t SinceStart() const;
  // True when a step due `due` ms after the start is already due.
  bool Due(uint64_t due) const;

  // The stop tests: the program quits; for transitions also the input cuts short or the picture runs again.
  bool MustStop() const;

  // Shows the rectangle of the back surface (the whole window for PresentAll). Nothing while the
  // accelerated renderer draws the picture: the back surface is then not what the screen shows, and the
  // frozen old picture stays until the transition ends.
  void Present(const platform::Rect& rect);
  void PresentAll();

  // Sleeps until the clock reads `deadline`, or a stop test says stop.
  void SleepUntil(uint32_t deadline);
  // Per step pacing: presents `presented`, sleeps out `ms` from the step's start. False when the steps
  // must stop.
  bool EndStep(const platform::Rect& presented, uint32_t stepStart, uint32_t ms);
  // Total time pacing: a step due `due` ms after the start is presented and waited for only when not yet
  // due. False when the steps must stop.
  bool EndTimedStep(const platform::Rect& presented, uint64_t due);

 private:
  GameWindow& window;
  StopTests tests;
  uint32_t start;
  bool presents;
};

}  // namespace window
