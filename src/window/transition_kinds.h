// The transition kinds of the software picture, family by family: each runs its steps on a TransitionRun
// (the pixel work of graphics/transition_pixels.h and graphics/transition_shapes.h, paced by the game
// clock) and returns true. RunTransitionKind picks the kind's procedure by its number.
#pragma once

#include <cstdint>

#include "graphics/surface.h"
#include "window/transition_run.h"

namespace window {

// Default step times (ms) of kinds 1..32; numbers outside give 1000.
int32_t DefaultTransitionTime(int32_t kind);

// Kind 1..32 on the run; false for any other number.
bool RunTransitionKind(TransitionRun& run, int32_t kind);

bool Dither(TransitionRun& run);
bool Crossfade(TransitionRun& run);
bool CrossfadeTimed(TransitionRun& run);
bool StraightWipe(TransitionRun& run, int32_t kind);
bool Blinds(TransitionRun& run, int32_t kind);
bool Stripes(TransitionRun& run, int32_t kind);
bool SoftWipe(TransitionRun& run, int32_t kind);
bool RandomTiles(TransitionRun& run, int32_t tileSide);
bool QuarterSlide(TransitionRun& run, int32_t kind);
bool SplitWipe(TransitionRun& run, int32_t kind);
bool SlideOut(TransitionRun& run, int32_t kind);

// Rule images, 256 steps paced by the total time (run.ms); a rule that does not cover the rectangle
// gives no animation.
bool RuleTransition(TransitionRun& run, graphics::RuleKind kind, const graphics::Surface& rule);

// Shakes and jitters (kinds 1..6) of the picture on the screen, ms per step, amplitude in pixels.
bool RunEffectKind(GameWindow& window, int32_t kind, uint32_t ms, int32_t amplitude);

}  // namespace window
