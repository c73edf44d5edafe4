#include "script/engine_hooks.h"

#include "platform/clock.h"
#include "script/script_context.h"
#include "sound/sound_manager.h"
#include "window/engine_park_scope.h"
#include "window/game_window.h"

#include "graphics/layer_manager.h"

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

void SetDrawStopped(bool stopped) { window::gameWindow.drawStopped = stopped ? 1 : 0; }
bool IsDrawStopped() { return window::gameWindow.drawStopped != 0; }

// Filled by the transition framework (GameWindow::RunTransition (1, -1, none)). Until then the picture is
// shown at once: the freeze is lifted and the whole picture drawn again.
void RunLoadTransition() {
  window::GameWindow& game = window::gameWindow;
  game.drawStopped = 0;
  if (game.layerManager != nullptr) game.layerManager->DirtyAll();
  (void)game.RedrawLocked();
}

// Filled by the CD player (CdPlayer::Play, CdPlayer::Stop).
void CdPlay(int32_t, int32_t) {}
void CdStop() {}

// Every sound fades to silence in 500 ms and is deleted at the end of its fade; then every sound goes.
void FadeOutAllSounds(ScriptContext& context) { context.soundManager->FadeOutAndDeleteAll(RestartFadeRatePerMs); }
void DeleteAllSounds(ScriptContext& context) { context.soundManager->DeleteAll(); }

graphics::GraphicLayer* FindLayer(graphics::GraphicLayerManager& manager, int32_t layerNumber) {
  return manager.FindLayer(layerNumber);
}

// Filled by the history (HistoryRing::Clear).
void ClearHistoryRing(ScriptContext&) {}

}  // namespace script
