// The transitions as the accelerated renderer draws them: the old picture on the transition layer, its
// transmittance raised step by step (through a mask for the kinds that reveal pixels in an order), or the
// layer moved for the slide-outs. The steps are paced as the software kinds pace theirs.
#include <algorithm>

#include "graphics/transition_masks.h"
#include "graphics/transition_moves.h"
#include "graphics/transition_shapes.h"
#include "window/game_window.h"
#include "window/transition_kinds.h"
#include "window/transition_layer.h"

namespace window {
namespace {

int32_t PictureWidth(const TransitionRun& run) { return run.window.backSurface.Width(); }
int32_t PictureHeight(const TransitionRun& run) { return run.window.backSurface.Height(); }

// One step's end: per step it sleeps out `ms` from the step's start; by the total time until `due`.
bool EndLayerStep(TransitionRun& run, uint32_t stepStart, uint32_t ms, uint64_t due) {
  return run.ByTotalTime() ? run.pacer.EndTimedStep(run.rect, due) : run.pacer.EndStep(run.rect, stepStart, ms);
}

// The 16 steps of the dither and the blinds: transmittance k × 62.5.
bool SixteenSteps(TransitionRun& run, TransitionLayer& layer) {
  for (int32_t k = 0; k < 16; ++k) {
    const uint32_t stepStart = TransitionPacer::Now();
    layer.SetTransmittance(k * 62.5);
    if (!EndLayerStep(run, stepStart, run.ms, (uint64_t{run.ms} * static_cast<uint32_t>(k)) >> 4)) return true;
  }
  return true;
}

bool LayerDither(TransitionRun& run) {
  TransitionLayer layer(run.window, LayerMask::Hard, graphics::DitherMask(PictureWidth(run), PictureHeight(run)));
  return layer.Ready() ? SixteenSteps(run, layer) : true;
}

bool LayerBlinds(TransitionRun& run, int32_t kind) {
  TransitionLayer layer(run.window, LayerMask::Hard, graphics::BlindsMask(kind, PictureWidth(run), PictureHeight(run)));
  return layer.Ready() ? SixteenSteps(run, layer) : true;
}

bool LayerCrossfade(TransitionRun& run) {
  TransitionLayer layer(run.window, LayerMask::None, {});
  if (!layer.Ready()) return true;
  const CrossfadeSteps steps = CrossfadeStepsFor(run.mode, run.ms);
  const float share = 1.0f / static_cast<float>(steps.count + 1);
  for (uint32_t i = 1; i <= steps.count; ++i) {
    const uint32_t stepStart = TransitionPacer::Now();
    layer.SetTransmittance(static_cast<double>(static_cast<float>(i) * 1000.0f * share));
    if (!PaceCrossfadeStep(run, stepStart, steps.stepMs, i)) return true;
  }
  return true;
}

// The timed crossfade and the rule images: 256 steps over the total time, transmittance i × 1000 / 257.
bool TimedFade(TransitionRun& run, TransitionLayer& layer) {
  if (!layer.Ready()) return true;
  for (uint32_t i = 1; i <= 256; ++i) {
    const uint64_t due = (uint64_t{i} * run.ms) >> 8;
    if (!run.pacer.Due(due)) layer.SetTransmittance(static_cast<double>(static_cast<float>(i) * 1000.0f / 257.0f));
    if (!run.pacer.EndTimedStep(run.rect, due)) return true;
  }
  return true;
}

bool LayerWipe(TransitionRun& run, int32_t kind) {
  TransitionLayer layer(run.window, LayerMask::Hard, graphics::WipeMask(kind, PictureWidth(run), PictureHeight(run)));
  if (!layer.Ready()) return true;
  uint32_t ms = run.ms;
  const int32_t w = WipeStripWidth(run, ms);
  const int32_t count = graphics::WipeStripCount(kind, run.rect, w);
  const int64_t extent = kind <= 4 ? int64_t{run.rect.right} - run.rect.left : int64_t{run.rect.bottom} - run.rect.top;
  // A rectangle narrower than one strip is revealed in a single step.
  const int64_t strips = std::max<int64_t>(extent / w, 1);
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t stepStart = TransitionPacer::Now();
    layer.SetTransmittance(1000.0 * k / static_cast<double>(strips));
    if (!EndLayerStep(run, stepStart, ms, uint64_t{ms} * static_cast<uint64_t>(k) * w / extent)) return true;
  }
  return true;
}

bool LayerStripes(TransitionRun& run, int32_t kind) {
  TransitionLayer layer(run.window, LayerMask::Hard,
                        graphics::StripesMask(kind, PictureWidth(run), PictureHeight(run)));
  if (!layer.Ready()) return true;
  const int64_t m = (kind == 11 || kind == 12 ? PictureWidth(run) : PictureHeight(run)) + int64_t{256};
  int64_t k = 0;
  for (int64_t q = 0; q < m; q += 16, ++k) {
    const uint32_t stepStart = TransitionPacer::Now();
    layer.SetTransmittance(static_cast<double>(q) * 1000000.0 / (static_cast<double>(m) * static_cast<double>(m)));
    if (!EndLayerStep(run, stepStart, run.ms, static_cast<uint64_t>(16 * k) * run.ms / static_cast<uint64_t>(m)))
      return true;
  }
  return true;
}

// The old picture moved one pixel per step out of the rectangle's extent, step k due k × ms / L.
bool LayerSlideOut(TransitionRun& run, int32_t kind) {
  const int64_t distance = graphics::SlideDistance(kind, run.rect);
  if (run.ms == 0 || distance <= 0) return true;
  TransitionLayer layer(run.window, LayerMask::None, {});
  if (!layer.Ready()) return true;
  for (int64_t k = 0; k < distance; ++k) {
    const auto d = static_cast<double>(k);
    layer.SetPosition(kind == 29 ? -d : kind == 30 ? d : 0, kind == 31 ? -d : kind == 32 ? d : 0);
    run.pacer.SleepUntil(run.pacer.Start() + static_cast<uint32_t>(static_cast<uint64_t>(k) * run.ms /
                                                                   static_cast<uint64_t>(distance)));
    if (run.pacer.MustStop()) return true;
  }
  return true;
}

}  // namespace

bool HasLayerForm(int32_t kind) { return (kind >= 1 && kind <= 14) || (kind >= 29 && kind <= 32); }

bool RunLayerKind(TransitionRun& run, int32_t kind) {
  if (kind == 1) return LayerDither(run);
  if (kind == 2 && run.waitType == 0) return LayerCrossfade(run);
  if (kind == 2) {
    TransitionLayer layer(run.window, LayerMask::None, {});
    return TimedFade(run, layer);
  }
  if (kind >= 3 && kind <= 6) return LayerWipe(run, kind);
  if (kind >= 7 && kind <= 10) return LayerBlinds(run, kind);
  if (kind >= 11 && kind <= 14) return LayerStripes(run, kind);
  return LayerSlideOut(run, kind);
}

bool LayerRuleTransition(TransitionRun& run, graphics::RuleKind kind, const graphics::Surface& rule) {
  std::vector<uint8_t> mask;
  // A rule that failed to load or is smaller than the picture gives a cut to the new picture.
  if (!graphics::RuleMask(rule, PictureWidth(run), PictureHeight(run), mask)) return true;
  TransitionLayer layer(run.window, kind == graphics::RuleKind::Hard ? LayerMask::Hard : LayerMask::Soft, mask);
  return TimedFade(run, layer);
}

}  // namespace window
