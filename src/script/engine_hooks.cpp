#include "script/engine_hooks.h"

#include <array>

namespace script {

namespace {
// Stand-in counters until the game window keeps its own.
std::array<InputCounter, 6> standInCounters;
}  // namespace

// Filled by the game window's input code (its skipInput, decideInput, windowEraseInput, leftInput,
// rightInput and middleInput).
InputCounter& GameInputCounter(PlayerInput input) {
  return standInCounters[static_cast<size_t>(input)];
}

// Filled by the skip, read-skip and auto modes (their icons).
void UpdateModeIcons(bool, bool, bool) {}

// Filled by the game window (drawStopped).
void SetDrawStopped(bool) {}

// Filled by the save loader (LoadFromSlot).
bool LoadFromSlot(ScriptContext&, int32_t) { return false; }

// Filled by the transition framework (GameWindow::RunTransition (1, -1, none)).
void RunLoadTransition() {}

// Filled by the CD player (CdPlayer::Play, CdPlayer::Stop).
void CdPlay(int32_t, int32_t) {}
void CdStop() {}

// Filled by the sound manager.
void FadeOutAllSounds(ScriptContext&) {}
void DeleteAllSounds(ScriptContext&) {}

// Filled by the layer manager.
graphics::GraphicLayer* FindLayer(graphics::GraphicLayerManager&, int32_t) { return nullptr; }

// Filled by the history (HistoryRing::Clear).
void ClearHistoryRing(ScriptContext&) {}

}  // namespace script
