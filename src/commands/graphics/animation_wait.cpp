#include "commands/graphics/animation_wait.h"

#include <cstdint>

#include "graphics/engine_lock.h"
#include "platform/game_clock.h"
#include "script/engine_hooks.h"
#include "script/player_wait.h"
#include "script/script_context.h"
#include "window/engine_park_scope.h"
#include "window/game_window.h"

namespace graphics {
namespace {

// Longest sleep between two looks while the clock runs (the frame thread wakes the wait sooner, at each
// tick).
constexpr uint32_t LookPeriodMs = 100;

bool MustStop() { return script::HasStopRequest() || window::gameWindow.destroyed.load() != 0; }

}  // namespace

AnimationWaitEnd WaitForAnimation(const std::function<bool()>& running, const std::function<bool()>& cutShort) {
  for (;;) {
    uint64_t tick = 0;
    {
      // The tick serial and the animation are read together: the frame thread changes both under the lock.
      EngineLockHold hold(engineLock);
      tick = platform::FrameTickSerial();
      if (!running()) return AnimationWaitEnd::Finished;
    }
    if (MustStop() || cutShort()) return AnimationWaitEnd::Requested;
    window::EngineParkScope parked;
    platform::SleepUntilFrameTick(tick, LookPeriodMs);
  }
}

void TakePressesAfterWait(script::ScriptContext& context) {
  if (context.topFrame != nullptr && context.topFrame->frameSkipMode == 2) return;
  script::GameInputCounter(script::PlayerInput::Decide).TakePress();
  script::GameInputCounter(script::PlayerInput::Left).TakePress();
  script::GameInputCounter(script::PlayerInput::Right).TakePress();
}

}  // namespace graphics
