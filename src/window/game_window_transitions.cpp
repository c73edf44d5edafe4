// The three entries of the screen transitions: RunTransition, RunUserTransition and RunEffect. They turn
// the time argument into the kind's time by the settings, freeze the picture, compose the new picture and
// run the kind, and always end with the whole new picture composed and presented.
#include <algorithm>
#include <climits>

#include "core/system_record.h"
#include "graphics/accelerated_renderer.h"
#include "graphics/engine_lock.h"
#include "graphics/transition_pixels.h"
#include "window/game_window.h"
#include "window/transition_kinds.h"
#include "window/transition_pacer.h"
#include "window/transition_run.h"

namespace window {
namespace {

// Total time of the rule images when the script gives a negative one.
constexpr int32_t DefaultRuleTime = 1000;

// The rectangle (or the whole picture) cut to the picture; an inverted rectangle stays inverted.
platform::Rect ClippedRect(const GameWindow& window, const platform::Rect* rect) {
  const int32_t width = window.backSurface.Width(), height = window.backSurface.Height();
  platform::Rect r = rect != nullptr ? *rect : platform::Rect{0, 0, width, height};
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, width);
  r.bottom = std::min(r.bottom, height);
  return r;
}

// An empty or inverted rectangle (after clipping) is a cut: nothing to animate, nothing to wait for.
bool Animated(const platform::Rect& r) { return r.right > r.left && r.bottom > r.top; }

bool TransitionsOff() {
  const core::SystemRecord& record = core::systemRecord;
  return record.transitionSkip.load() != 0 || record.transitionMode.load() == -1;
}

// Freezes the picture; a freeze already in force (DrawStop's) keeps its particle-free picture.
void StopDrawing(GameWindow& window) { window.SetDrawStopped(true); }

// The end of every transition: the picture runs again and the whole new picture is composed and presented.
void ShowNewPicture(GameWindow& window) {
  window.SetDrawStopped(false);
  window.layerManager->DirtyAll();
  (void)window.RedrawLocked();
}

}  // namespace

bool GameWindow::RunTransition(int32_t kind, int32_t ms, const platform::Rect* rect) {
  const platform::Rect clipped = ClippedRect(*this, rect);
  const core::SystemRecord& record = core::systemRecord;
  const int32_t waitType = record.transitionWaitType;
  if (ms < 0) ms = waitType == 0 || (waitType == 1 && kind != 2) ? DefaultTransitionTime(kind) : 1000;
  if (layerManager == nullptr) return false;
  StopDrawing(*this);
  bool result = false;
  if (!TransitionsOff() && Animated(clipped)) {
    const int32_t mode = record.transitionMode.load();
    if (mode == 0) ms = std::max(ms / 4, 1);
    if (mode == 1) ms = std::max(ms / 2, 1);
    ComposeAreaLocked(clipped);
    const bool onLayer = graphics::ActiveAcceleratedRenderer() != nullptr && HasLayerForm(kind);
    TransitionPacer pacer(*this, onLayer ? StopTests::TransitionLayer : StopTests::Transition);
    TransitionRun run{*this, pacer, clipped, static_cast<uint32_t>(ms), mode, waitType, onLayer};
    result = RunTransitionKind(run, kind);
  }
  ShowNewPicture(*this);
  return result;
}

bool GameWindow::RunUserTransition(int32_t kind, const graphics::Surface& rule, int32_t ms,
                                   const platform::Rect* rect) {
  const platform::Rect clipped = ClippedRect(*this, rect);
  // A negative total time is the default, not the about 4.6 hours that its unsigned reading would be.
  if (ms < 0) ms = DefaultRuleTime;
  if (layerManager == nullptr) return false;
  StopDrawing(*this);
  bool result = false;
  if (!TransitionsOff() && Animated(clipped) && (kind == 1 || kind == 2)) {
    ComposeAreaLocked(clipped);
    const bool onLayer = graphics::ActiveAcceleratedRenderer() != nullptr;
    TransitionPacer pacer(*this, onLayer ? StopTests::TransitionLayer : StopTests::Transition);
    TransitionRun run{*this, pacer, clipped, static_cast<uint32_t>(ms), core::systemRecord.transitionMode.load(),
                      core::systemRecord.transitionWaitType, onLayer};
    const graphics::RuleKind ruleKind = kind == 1 ? graphics::RuleKind::Hard : graphics::RuleKind::Soft;
    result = onLayer ? LayerRuleTransition(run, ruleKind, rule) : RuleTransition(run, ruleKind, rule);
  }
  ShowNewPicture(*this);
  return result;
}

bool GameWindow::RunEffect(int32_t kind, int32_t ms, int32_t amplitude) {
  if (layerManager == nullptr) return false;
  // The accelerated renderer moves its camera while the picture runs on: nothing is frozen or recomposed.
  const bool software = graphics::ActiveAcceleratedRenderer() == nullptr;
  if (software) {
    ComposeAreaLocked({0, 0, backSurface.Width(), backSurface.Height()});
    StopDrawing(*this);
  }
  bool result = false;
  if (core::systemRecord.transitionSkip.load() == 0 && kind >= 1 && kind <= 6) {
    const bool shake = kind <= 4;
    uint32_t step = 0;
    if (core::systemRecord.transitionWaitType == 1) {
      // The time is the effect's total: the steps share it (an omitted time gives steps of 0 ms).
      step = static_cast<uint32_t>(std::max(ms, 1)) / (shake ? 4u : 12u);
    } else {
      step = static_cast<uint32_t>(ms < 0 ? (shake ? 100 : 50) : ms);
    }
    result = RunEffectKind(*this, kind, step, amplitude);
  }
  if (software) ShowNewPicture(*this);
  return result;
}

}  // namespace window
