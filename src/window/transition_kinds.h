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

// Kind 1..32 on the run; false for any other number. With run.onLayer the kind's accelerated form runs.
bool RunTransitionKind(TransitionRun& run, int32_t kind);

// Whether the accelerated renderer draws the kind on the transition layer (window/transition_layer.h): the
// dither, the crossfades, the straight wipes, the blinds, the stripes and the slide-outs. The other kinds
// run their software steps unseen under the accelerated renderer: the frozen old picture stays for the
// kind's time, then the new picture is shown.
bool HasLayerForm(int32_t kind);
// A kind with a layer form, drawn on the transition layer; true.
bool RunLayerKind(TransitionRun& run, int32_t kind);
// A rule-image transition drawn on the transition layer through the rule's mask; true.
bool LayerRuleTransition(TransitionRun& run, graphics::RuleKind kind, const graphics::Surface& rule);

// The per-step crossfade's step count N and step time d for the mode and the step time: the whole fade
// lasts about eight step times, divided more finely the higher the mode.
struct CrossfadeSteps {
  uint32_t count;
  uint32_t stepMs;
};
CrossfadeSteps CrossfadeStepsFor(int32_t mode, uint32_t ms);
// The end of crossfade step i begun at stepStart: sleeps out the step time, or after a late step skips
// steps by the mode (i advanced). False when the steps must stop.
bool PaceCrossfadeStep(TransitionRun& run, uint32_t stepStart, uint32_t stepMs, uint32_t& i);
// The straight wipes' strip width; quality priority paced per step draws thinner strips more often, each
// step still at least 16 ms (ms is shortened to match).
int32_t WipeStripWidth(const TransitionRun& run, uint32_t& ms);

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
