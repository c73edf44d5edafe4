// What one running transition kind works with: the game window's pictures, the pacer, the clipped
// rectangle, the time and the settings read when it began. The kinds (transition_kinds.h) run on it.
#pragma once

#include <cstdint>

#include "graphics/surface.h"
#include "graphics/transition_pixels.h"
#include "platform/window.h"
#include "window/transition_pacer.h"

namespace window {

class GameWindow;

struct TransitionRun {
  GameWindow& window;
  TransitionPacer& pacer;
  platform::Rect rect;      // clipped to the picture; may be empty or inverted (then nothing moves)
  uint32_t ms = 0;          // the step time (or the total time of the families paced by it)
  int32_t mode = 2;         // transitionMode: 0 speed, 1 normal, 2 quality priority
  int32_t waitType = 0;     // "TransitionWaitType": 2 or more paces by the total time
  bool onLayer = false;     // the accelerated renderer draws the kind on the transition layer
  bool ByTotalTime() const { return waitType >= 2; }
};

// A copy of the game window's back surface: the picture on the screen when a kind begins. False when it
// cannot be made (the kind then draws nothing).
[[nodiscard]] bool CopyOfScreen(const GameWindow& window, graphics::Surface& copy);

// The pictures of a kind's step: the old picture given, the composed new picture and the back surface.
graphics::TransitionPictures PicturesOver(GameWindow& window, const graphics::Surface& old);

// Under the engine lock, the whole picture composed again into the composite surface (the particles keep
// falling during the crossfades), when particles run; nothing otherwise.
void RecomposeForParticles(GameWindow& window);

}  // namespace window
