#include "script/engine_hooks.h"

#include "platform/clock.h"
#include "platform/game_clock.h"
#include "script/script_context.h"
#include "script/script_hooks.h"
#include "sound/sound_manager.h"
#include "window/engine_park_scope.h"
#include "window/game_window.h"

namespace script {

namespace {
// Fade rate of every sound at a return to the title: its volume × 0.002 per ms, 500 ms for any volume.
constexpr double RestartFadeRatePerMs = 0.002;
}  // namespace

InputCounter& GameInputCounter(PlayerInput input) {
  window::GameWindow& game = window::gameWindow;
  switch (input) {
    case PlayerInput::Skip: return game.skipInput;
    case PlayerInput::Decide: return game.decideInput;
    case PlayerInput::WindowErase: return game.windowEraseInput;
    case PlayerInput::Left: return game.leftInput;
    case PlayerInput::Right: return game.rightInput;
    case PlayerInput::Middle: return game.middleInput;
  }
  return game.middleInput;
}

void ParkedSleep(uint32_t ms) {
  window::EngineParkScope parked;
  platform::Sleep(ms);
}

void ParkedSleepUntilGameTime(uint32_t deadline) {
  window::EngineParkScope parked;
  (void)platform::SleepUntilGameTime(deadline);
}

void SetDrawStopped(bool stopped) { window::gameWindow.SetDrawStopped(stopped); }
bool IsDrawStopped() { return window::gameWindow.drawStopped != 0; }

bool LoadFromSlot(ScriptContext& context, int32_t slot) {
  const auto loadFromSlot = InstalledScriptHooks().loadFromSlot;
  return loadFromSlot != nullptr && loadFromSlot(slot, context);
}

void RunLoadTransition() { (void)window::gameWindow.RunTransition(1, -1, nullptr); }

// Every sound fades to silence in 500 ms and is deleted at the end of its fade; then every sound goes.
void FadeOutAllSounds(ScriptContext& context) { context.soundManager->FadeOutAndDeleteAll(RestartFadeRatePerMs); }
void DeleteAllSounds(ScriptContext& context) { context.soundManager->DeleteAll(); }

void ClearHistoryRing(ScriptContext& context) { context.historyRing->Clear(); }

}  // namespace script
