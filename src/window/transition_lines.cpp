// The straight wipes, the blinds and the staggered stripes: kinds that copy lines of the new picture.
#include <algorithm>

#include "graphics/transition_shapes.h"
#include "window/game_window.h"
#include "window/transition_kinds.h"

namespace window {

// Returns the strip width in pixels and may shrink ms to match. Only per-step pacing with quality
// priority (mode 2) thins the strip: it tries widths 1, 2 and 4, dividing ms by 8, 4 or 2, and
// takes the first whose divided time is still at least 16 ms. For example, ms 100 gives 12 then
// 25, so width 2 and ms 25. Every other case keeps width 8 and ms unchanged.
int32_t WipeStripWidth(const TransitionRun& run, uint32_t& ms) {
  if (run.ByTotalTime() || run.mode != 2) return 8;
  for (int32_t thinner : {1, 2, 4}) {
    const uint32_t divisor = 8u / static_cast<uint32_t>(thinner);
    if (ms / divisor >= 16) {
      ms /= divisor;
      return thinner;
    }
  }
  return 8;
}

bool StraightWipe(TransitionRun& run, int32_t kind) {
  GameWindow& window = run.window;
  uint32_t ms = run.ms;
  const int32_t w = WipeStripWidth(run, ms);
  const int32_t count = graphics::WipeStripCount(kind, run.rect, w);
  // Kinds up to 4 advance across the width, the others down the height.
  const int64_t extent = (kind <= 4) ? int64_t{run.rect.right} - run.rect.left : int64_t{run.rect.bottom} - run.rect.top;
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t stepStart = TransitionPacer::Now();
    const platform::Rect strip = graphics::WipeStrip(kind, run.rect, k, w);
    graphics::CopyArea(window.compositeSurface, window.backSurface, strip);
    // Under total-time pacing, strip k is due once its share of the extent has been covered: ms
    // 1000, k 40, w 8 and extent 640 give 500 ms.
    const bool goOn = run.ByTotalTime()
                          ? run.pacer.EndTimedStep(run.rect, uint64_t{ms} * static_cast<uint64_t>(k) * w / extent)
                          : run.pacer.EndStep(strip, stepStart, ms);
    // A stop still reports true, but it skips the final whole-window present.
    if (!goOn) return true;
  }
  run.pacer.PresentAll();
  return true;
}

bool Blinds(TransitionRun& run, int32_t kind) {
  GameWindow& window = run.window;
  for (int32_t k = 0; k < 16; ++k) {
    const uint32_t stepStart = TransitionPacer::Now();
    graphics::BlindsStep(kind, window.compositeSurface, window.backSurface, run.rect, k);
    // Sixteen steps, with step k due at k/16 of the time: ms 800 and k 4 give 200.
    const bool goOn = run.ByTotalTime() ? run.pacer.EndTimedStep(run.rect, (uint64_t{run.ms} * k) >> 4)
                                        : run.pacer.EndStep(run.rect, stepStart, run.ms);
    if (!goOn) return true;
  }
  run.pacer.PresentAll();
  return true;
}

bool Stripes(TransitionRun& run, int32_t kind) {
  GameWindow& window = run.window;
  // StripePositions sets both the steps and their order, and StripeDue times each position.
  for (const int32_t p : graphics::StripePositions(kind, run.rect)) {
    const uint32_t stepStart = TransitionPacer::Now();
    graphics::StripesStep(kind, window.compositeSurface, window.backSurface, run.rect, p);
    const bool goOn = run.ByTotalTime() ? run.pacer.EndTimedStep(run.rect, graphics::StripeDue(kind, run.rect, p, run.ms))
                                        : run.pacer.EndStep(run.rect, stepStart, run.ms);
    if (!goOn) return true;
  }
  run.pacer.PresentAll();
  return true;
}

}  // namespace window
