// The dither, the crossfades and the rule images: the kinds that blend or reveal pixel by pixel.
#include <algorithm>

#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/particle_state.h"
#include "graphics/transition_pixels.h"
#include "window/game_window.h"
#include "window/transition_kinds.h"

namespace window {
CrossfadeSteps CrossfadeStepsFor(int32_t mode, uint32_t ms) {
  // The lowest step time of each row, from 256 steps down to 8 (4 below the last row).
  static constexpr uint32_t speed[] = {4225, 2113, 1057, 529, 265, 66};
  static constexpr uint32_t normal[] = {2049, 1025, 513, 257, 129, 32};
  static constexpr uint32_t quality[] = {513, 257, 129, 65, 33, 0};
  const uint32_t* rows = mode == 0 ? speed : mode == 1 ? normal : mode == 2 ? quality : nullptr;
  if (rows == nullptr) return {8, ms};
  for (int row = 0; row < 6; ++row) {
    if (ms >= rows[row]) return {256u >> row, row == 5 ? ms : ms >> (5 - row)};
  }
  return {4, 2 * ms};
}

bool PaceCrossfadeStep(TransitionRun& run, uint32_t stepStart, uint32_t stepMs, uint32_t& i) {
  const uint32_t elapsed = TransitionPacer::Now() - stepStart;
  if (elapsed < stepMs) {
    run.pacer.SleepUntil(stepStart + stepMs);
  } else if (stepMs > 0) {
    // A late step: speed priority catches up with the time, normal drops one step, quality none.
    if (run.mode == 0) i += elapsed / stepMs;
    if (run.mode == 1) i += 1;
  }
  return !run.pacer.MustStop();
}

bool Dither(TransitionRun& run) {
  GameWindow& window = run.window;
  for (int k = 0; k < 16; ++k) {
    const uint32_t stepStart = TransitionPacer::Now();
    graphics::DitherStep(window.compositeSurface, window.backSurface, run.rect, k);
    const bool goOn = run.ByTotalTime() ? run.pacer.EndTimedStep(run.rect, (uint64_t{run.ms} * k) >> 4)
                                        : run.pacer.EndStep(run.rect, stepStart, run.ms);
    if (!goOn) return true;
  }
  run.pacer.PresentAll();
  return true;
}

bool Crossfade(TransitionRun& run) {
  GameWindow& window = run.window;
  graphics::Surface old;
  if (!CopyOfScreen(window, old)) return true;
  const CrossfadeSteps steps = CrossfadeStepsFor(run.mode, run.ms);
  for (uint32_t i = 1; i <= steps.count; ++i) {
    const uint32_t stepStart = TransitionPacer::Now();
    RecomposeForParticles(window);
    graphics::BlendArea(PicturesOver(window, old), run.rect, i * 256 / steps.count);
    run.pacer.Present(run.rect);
    if (!PaceCrossfadeStep(run, stepStart, steps.stepMs, i)) return true;
  }
  run.pacer.PresentAll();
  return true;
}

bool CrossfadeTimed(TransitionRun& run) {
  GameWindow& window = run.window;
  graphics::Surface old;
  if (!CopyOfScreen(window, old)) return true;
  const bool particles = graphics::particleState.mode.load() != graphics::ParticleMode::Off;
  for (uint32_t i = 1; i <= 256; ++i) {
    const uint64_t due = (uint64_t{i} * run.ms) >> 8;
    if (!run.pacer.Due(due)) {
      if (particles) {
        graphics::EngineLockHold hold(graphics::engineLock);
        window.ComposeAreaLocked({0, 0, window.compositeSurface.Width(), window.compositeSurface.Height()});
        // The particles of the old picture keep falling too, over the picture frozen without them.
        const graphics::Surface* particleFree = window.ParticleFreePicture();
        if ((run.mode == 1 || run.mode == 2) && particleFree != nullptr) {
          const platform::Rect whole{0, 0, old.Width(), old.Height()};
          graphics::CopyArea(*particleFree, old, whole);
          window.layerManager->ComposeParticleLayers(&old, whole);
        }
      }
      graphics::BlendArea(PicturesOver(window, old), run.rect, i);
    }
    if (!run.pacer.EndTimedStep(run.rect, due)) return true;
  }
  run.pacer.PresentAll();
  return true;
}

bool RuleTransition(TransitionRun& run, graphics::RuleKind kind, const graphics::Surface& rule) {
  GameWindow& window = run.window;
  std::vector<uint8_t> levels;
  // A rule that failed to load or is smaller than the picture gives a cut to the new picture.
  if (rule.Width() < window.backSurface.Width() || rule.Height() < window.backSurface.Height() ||
      !graphics::RuleLevels(rule, run.rect, levels))
    return true;
  graphics::Surface old;
  if (!CopyOfScreen(window, old)) return true;
  for (int i = 1; i <= 256; ++i) {
    const uint64_t due = (uint64_t{static_cast<uint32_t>(i)} * run.ms) >> 8;
    if (!run.pacer.Due(due)) {
      RecomposeForParticles(window);
      graphics::RuleStep(kind, PicturesOver(window, old), run.rect, levels, i);
    }
    if (!run.pacer.EndTimedStep(run.rect, due)) return true;
  }
  run.pacer.PresentAll();
  return true;
}

}  // namespace window
