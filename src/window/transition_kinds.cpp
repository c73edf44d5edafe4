/*
 * Dispatches transition kinds by number and holds the helpers they share. RunTransitionKind first
 * hands a kind with a layer form to the accelerated path when the run is on the layer, and
 * otherwise calls the kind's software procedure. CopyOfScreen, PicturesOver and
 * RecomposeForParticles give those procedures a frozen copy of the old picture, the picture set
 * they blend, and a redrawn composite.
 */
#include "window/transition_kinds.h"

#include "graphics/engine_lock.h"
#include "graphics/particle_state.h"
#include "window/game_window.h"

namespace window {

int32_t DefaultTransitionTime(int32_t kind) {
  // This test must come before the 1..19 range because kinds 2 and 7..10 also lie in it; kind 5,
  // for example, gives 50.
  if (kind == 2 || (kind >= 7 && kind <= 10) || (kind >= 21 && kind <= 28)) return 100;
  if (kind == 20) return 10;
  if (kind >= 1 && kind <= 19) return 50;
  return 1000;
}

bool RunTransitionKind(TransitionRun& run, int32_t kind) {
  // Kinds 15..28 have no layer form, so even on the layer they fall through to their software
  // procedures below.
  if (run.onLayer && HasLayerForm(kind)) return RunLayerKind(run, kind);
  if (kind == 1) return Dither(run);
  // A nonzero waitType paces 256 steps by the total time; zero uses the per-step fade, whose step
  // count depends on the mode.
  if (kind == 2) return run.waitType != 0 ? CrossfadeTimed(run) : Crossfade(run);
  if (kind >= 3 && kind <= 6) return StraightWipe(run, kind);
  if (kind >= 7 && kind <= 10) return Blinds(run, kind);
  if (kind >= 11 && kind <= 14) return Stripes(run, kind);
  if (kind >= 15 && kind <= 18) return SoftWipe(run, kind);
  if (kind == 19) return RandomTiles(run, 64);
  if (kind == 20) return RandomTiles(run, 32);
  if (kind == 21 || kind == 22) return QuarterSlide(run, kind);
  if (kind >= 23 && kind <= 28) return SplitWipe(run, kind);
  if (kind >= 29 && kind <= 32) return SlideOut(run, kind);
  // Zero, negative numbers and numbers above 32 reach this line.
  return false;
}

bool CopyOfScreen(const GameWindow& window, graphics::Surface& copy) {
  const graphics::Surface& back = window.backSurface;
  // On a failed Create the callers return true without animating, so the new picture appears as a
  // cut.
  if (!copy.Create(back.Width(), back.Height())) return false;
  graphics::CopyArea(back, copy, {0, 0, back.Width(), back.Height()});
  return true;
}

graphics::TransitionPictures PicturesOver(GameWindow& window, const graphics::Surface& old) {
  return {old, window.compositeSurface, window.backSurface};
}

void RecomposeForParticles(GameWindow& window) {
  // With particles off the composite is left as it is; with them on it is redrawn each step, so
  // their motion goes on during the fade.
  if (graphics::particleState.mode.load() == graphics::ParticleMode::Off) return;
  window.ComposeAreaLocked({0, 0, window.compositeSurface.Width(), window.compositeSurface.Height()});
}

}  // namespace window
