// Calls from the interpreter into subsystems that land after it: the game window's input counters and
// freeze, the text layers, the history, the load of a saved state and its transition, the
// CD and the sounds at a return to the title.
//
// Each hook is a plain, named function; the subsystem that owns the work fills it in when it lands and
// the interpreter does not change. Until then each does the least that keeps scripts running.
#pragma once

#include <cstdint>

#include "window/input_counter.h"

namespace graphics {
class GraphicLayer;
class GraphicLayerManager;
}  // namespace graphics

namespace script {

class ScriptContext;

// An input of the game window as its consumers see it (window/input_counter.h).
using InputCounter = window::InputCounter;

enum class PlayerInput { Skip, Decide, WindowErase, Left, Right, Middle };

// The game window's counter of the input.
InputCounter& GameInputCounter(PlayerInput input);

// Sleeps with the engine thread parked (window/engine_park_scope.h): a holder, the popup menu's save, may
// read the game state meanwhile, and the sleep does not end before the holder lets go.
void ParkedSleep(uint32_t ms);

// Sets or clears the game window's freeze byte (drawStopped).
void SetDrawStopped(bool stopped);
bool IsDrawStopped();

// Loads the state of a save slot into the context (LoadFromSlot); false when the slot was refused and the
// running state is untouched. Defined by the save loader (save/load_hook.cpp).
bool LoadFromSlot(ScriptContext& context, int32_t slot);

// The transition after a load: kind 1 with the default time over the whole picture. Filled by the
// transition framework.
void RunLoadTransition();

// Plays a CD track (looping when loop is 1) or stops the CD. Filled by the CD player.
void CdPlay(int32_t track, int32_t loop);
void CdStop();

// At a return to the title: under the sound lock, gives every sound a fade to silence that removes it
// (500 ms), and later deletes every sound.
void FadeOutAllSounds(ScriptContext& context);
void DeleteAllSounds(ScriptContext& context);

// The first layer of the manager with this number, or null.
graphics::GraphicLayer* FindLayer(graphics::GraphicLayerManager& manager, int32_t layerNumber);

// Empties the text history (HistoryRing::Clear). Filled by the history.
void ClearHistoryRing(ScriptContext& context);

}  // namespace script
