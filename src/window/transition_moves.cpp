// The soft-edged wipes, random tiles, quarter slides, two-half wipes and slide-outs, and the shakes and
// jitters of the effects: their step sizes and times by the settings, and their pacing.
#include <algorithm>

#include "core/random.h"
#include "graphics/accelerated_renderer.h"
#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "graphics/transition_moves.h"
#include "window/game_window.h"
#include "window/transition_kinds.h"

namespace window {
namespace {

// Under the accelerated renderer each effect step is shown at least this long.
constexpr uint32_t MinimumViewStepMs = 15;

// The refinement of the quarter slides and two-half wipes: under the mode's threshold time the step halves
// (and the step time with it) until a step takes less than the threshold. 0: no refinement.
uint32_t RefinementThreshold(int32_t mode, uint32_t ms, uint32_t normalFrom) {
  if (mode == 0 && ms >= 67) return 134;
  if (mode == 1 && ms >= normalFrom) return 68;
  if (mode == 2 && ms > 16) return 34;
  return 0;
}

// The slide-outs' next offset after offset d was drawn, with the position the time gives, T (which differs
// from d), and the distance worth 33 and 16 ms of the slide. Speed priority (mode 0) goes to T; quality
// priority (2) goes to T when T is behind d or less than the 16 ms advance ahead of it, else on by the 33 ms
// advance; normal priority (1) first moves up to the 33 ms advance towards T, then takes the quality rule
// from there. So a position drawn ahead of the time is pulled back to it.
int64_t NextSlideOffset(int32_t mode, int64_t d, int64_t target, int64_t advance33, int64_t advance16) {
  if (mode == 0) return target;
  const int64_t from = mode == 1 ? std::min(d + advance33, target) : d;
  return target < from + advance16 ? target : from + advance33;
}

}  // namespace

bool SoftWipe(TransitionRun& run, int32_t kind) {
  GameWindow& window = run.window;
  graphics::Surface old;
  if (!CopyOfScreen(window, old)) return true;
  int32_t b = 8;
  uint32_t ms = run.ms;
  if (!run.ByTotalTime()) {
    if (run.mode == 0 && ms <= 31) {
      // Speed priority keeps a step above 31 ms with a wider band.
      b = 128;
      uint32_t widened = ms * 16;
      for (const auto& [factor, band] : {std::pair{2u, 16}, std::pair{4u, 32}, std::pair{8u, 64}}) {
        if (ms * factor > 31) {
          widened = ms * factor;
          b = band;
          break;
        }
      }
      ms = widened;
    } else if (run.mode == 2) {
      if (ms >= 129) { b = 1; ms /= 8; }
      else if (ms >= 65) { b = 2; ms /= 4; }
      else if (ms >= 33) { b = 4; ms /= 2; }
      else if (ms <= 15) { b = 16; ms *= 2; }
    }
  }
  const std::vector<int32_t> positions = graphics::SoftWipePositions(kind, run.rect, b);
  for (size_t k = 0; k < positions.size(); ++k) {
    const uint32_t stepStart = TransitionPacer::Now();
    graphics::SoftWipeStep(kind, PicturesOver(window, old), run.rect, static_cast<int32_t>(k), b);
    const bool goOn = run.ByTotalTime()
                          ? run.pacer.EndTimedStep(run.rect, graphics::SoftWipeDue(kind, run.rect, positions[k], ms))
                          : run.pacer.EndStep(run.rect, stepStart, ms);
    if (!goOn) return true;
  }
  run.pacer.PresentAll();
  return true;
}

bool RandomTiles(TransitionRun& run, int32_t side) {
  GameWindow& window = run.window;
  const int32_t count = graphics::TileCount(run.rect, side);
  const std::vector<int32_t> order = graphics::ShuffledTileOrder(count, core::Random15);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t stepStart = TransitionPacer::Now();
    graphics::CopyArea(window.compositeSurface, window.backSurface,
                       graphics::TileSquare(run.rect, side, order[static_cast<size_t>(i)]));
    const bool goOn = run.ByTotalTime()
                          ? run.pacer.EndTimedStep(run.rect, uint64_t{run.ms} * static_cast<uint64_t>(i) / count)
                          : run.pacer.EndStep(run.rect, stepStart, run.ms);
    if (!goOn) return true;
  }
  run.pacer.PresentAll();
  return true;
}

bool QuarterSlide(TransitionRun& run, int32_t kind) {
  GameWindow& window = run.window;
  const int32_t width = run.rect.right - run.rect.left, height = run.rect.bottom - run.rect.top;
  const int32_t hw = width / 2, hh = height / 2;
  int32_t sx = 32, sy = 32;
  uint32_t ms = run.ms;
  if (run.ByTotalTime()) {
    sx = static_cast<int32_t>(static_cast<int64_t>(hw) * 10 / (int64_t{ms} + 1) + 1);
    sy = static_cast<int32_t>(static_cast<int64_t>(hh) * 10 / (int64_t{ms} + 1) + 1);
  } else {
    // The step counts are balanced by the sides in units of 64 pixels: a rectangle with a side under 64
    // pixels has no such balance and is a cut.
    if (height / 64 == 0 || width / 64 == 0) {
      run.pacer.PresentAll();
      return true;
    }
    if (height / 64 < width / 64) {
      while ((hw * 100 / sx) / (height / 64) > 174) sx *= 2;
    } else {
      while ((hh * 100 / sy) / (width / 64) > 174) sy *= 2;
    }
    if (const uint32_t threshold = RefinementThreshold(run.mode, ms, 34)) {
      while (sx > 1 && sy > 1) {
        sx /= 2;
        sy /= 2;
        const bool below = ms < threshold;
        ms /= 2;
        if (below) break;
      }
    }
  }
  const int32_t count = std::max(hh / sy, hw / sx);
  graphics::Surface old;
  if (count < 1 || !CopyOfScreen(window, old)) {
    run.pacer.PresentAll();
    return true;
  }
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t stepStart = TransitionPacer::Now();
    graphics::QuarterSlideStep(kind, PicturesOver(window, old), run.rect, i, sx, sy);
    const bool goOn = run.ByTotalTime()
                          ? run.pacer.EndTimedStep(run.rect, uint64_t{ms} * static_cast<uint64_t>(i) / count)
                          : run.pacer.EndStep(run.rect, stepStart, ms);
    if (!goOn) return true;
  }
  run.pacer.PresentAll();
  return true;
}

bool SplitWipe(TransitionRun& run, int32_t kind) {
  GameWindow& window = run.window;
  int32_t b = 64;
  uint32_t ms = run.ms;
  if (run.ByTotalTime()) {
    b = static_cast<int32_t>(static_cast<int64_t>(run.rect.right - run.rect.left) * 10 / (int64_t{ms} + 1) + 1);
  } else if (const uint32_t threshold = RefinementThreshold(run.mode, ms, 34)) {
    while (b > 1) {
      b /= 2;
      const bool below = ms < threshold;
      ms /= 2;
      if (below) break;
    }
  }
  const int32_t count = graphics::SplitWipeCount(kind, run.rect, b);
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t stepStart = TransitionPacer::Now();
    const auto strips = graphics::SplitWipeStrips(kind, run.rect, k, b);
    for (const platform::Rect& strip : strips) graphics::CopyArea(window.compositeSurface, window.backSurface, strip);
    bool goOn = false;
    if (run.ByTotalTime()) {
      goOn = run.pacer.EndTimedStep(run.rect, uint64_t{ms} * static_cast<uint64_t>(k) / count);
    } else {
      run.pacer.Present(strips[0]);
      goOn = run.pacer.EndStep(strips[1], stepStart, ms);
    }
    if (!goOn) return true;
  }
  run.pacer.PresentAll();
  return true;
}

bool SlideOut(TransitionRun& run, int32_t kind) {
  GameWindow& window = run.window;
  const uint64_t distance = static_cast<uint64_t>(std::max(graphics::SlideDistance(kind, run.rect), 0));
  const uint64_t ms = run.ms;
  graphics::Surface old;
  if (ms == 0 || distance == 0 || !CopyOfScreen(window, old)) {
    run.pacer.PresentAll();
    return true;
  }
  const auto length = static_cast<int64_t>(distance);
  // The distance worth 33 and 16 ms of the slide. A slide slower than 33 ms a pixel would advance by 0 and
  // never end: it advances one pixel at least.
  const int64_t advance33 = std::max<int64_t>(length * 33 / static_cast<int64_t>(ms), 1);
  const int64_t advance16 = length * 16 / static_cast<int64_t>(ms);
  // The position the time gives, and the first time it reaches p.
  auto target = [&] { return static_cast<int64_t>(uint64_t{run.pacer.SinceStart()} * distance / ms); };
  auto reached = [&](int64_t p) {
    const uint64_t at = (static_cast<uint64_t>(p) * ms + distance - 1) / distance;
    return run.pacer.Start() + static_cast<uint32_t>(std::min<uint64_t>(at, UINT32_MAX));
  };
  int64_t d = 1;
  while (d <= length) {
    RecomposeForParticles(window);
    graphics::SlideOutStep(kind, PicturesOver(window, old), run.rect, static_cast<int32_t>(d));
    run.pacer.Present(run.rect);
    int64_t next = d;
    for (;;) {
      // Wait while the time's position is the one drawn.
      if (target() == d) run.pacer.SleepUntil(reached(d + 1));
      if (run.pacer.MustStop()) return true;
      const int64_t now = target();
      next = NextSlideOffset(run.mode, d, now, advance33, advance16);
      if (next != d) break;
      // Normal priority over a slide slower than 16 ms a pixel can give the offset drawn again while the
      // time is behind it: the picture stays as it is until the time moves on.
      run.pacer.SleepUntil(reached(now + 1));
    }
    d = next;
  }
  run.pacer.PresentAll();
  return true;
}

namespace {

// The accelerated renderer's view offset, which it applies to the whole scene; the next frame shows it.
void SetViewOffset(GameWindow& window, float x, float y) {
  graphics::EngineLockHold hold(graphics::engineLock);
  graphics::GraphicLayerManager& manager = *window.layerManager;
  manager.viewOffsetX = x;
  manager.viewOffsetY = y;
  manager.viewOffsetZ = 0;
  manager.DirtyAll();
}

// The effect as the accelerated renderer shows it: the picture keeps running and the camera moves by each
// step's displacement, every step shown at least 15 ms; the offset is back at 0 at the end.
bool ShakeView(GameWindow& window, int32_t kind, uint32_t ms, int32_t amplitude) {
  TransitionPacer pacer(window, StopTests::QuitOnly);
  for (int32_t step = 0; step < graphics::EffectStepCount(kind); ++step) {
    const uint32_t stepStart = TransitionPacer::Now();
    const graphics::Displacement offset = graphics::EffectDisplacement(kind, step, amplitude);
    SetViewOffset(window, static_cast<float>(offset.dx), static_cast<float>(offset.dy));
    pacer.SleepUntil(stepStart + MinimumViewStepMs);
    pacer.SleepUntil(stepStart + ms);
  }
  SetViewOffset(window, 0, 0);
  return true;
}

}  // namespace

bool RunEffectKind(GameWindow& window, int32_t kind, uint32_t ms, int32_t amplitude) {
  if (graphics::ActiveAcceleratedRenderer() != nullptr) return ShakeView(window, kind, ms, amplitude);
  graphics::Surface still;
  if (!CopyOfScreen(window, still)) return true;
  TransitionPacer pacer(window, StopTests::QuitOnly);
  for (int32_t step = 0; step < graphics::EffectStepCount(kind); ++step) {
    const uint32_t stepStart = TransitionPacer::Now();
    graphics::ShakeStep(still, window.backSurface, graphics::EffectDisplacement(kind, step, amplitude));
    pacer.PresentAll();
    pacer.SleepUntil(stepStart + ms);
  }
  graphics::CopyArea(still, window.backSurface, {0, 0, still.Width(), still.Height()});
  pacer.PresentAll();
  return true;
}

}  // namespace window
