// The interpreter's calls into the game window, the sounds and the save files that several of its files
// share: the input counters and the freeze, a sleep with the engine thread parked, the load of a saved
// state (through the loadFromSlot hook of script_hooks.h, since the save files sit above the interpreter)
// and the transition after it, the sounds at a return to the title, and the history. The history is not
// built: its calls do nothing.
#pragma once

#include <cstdint>

#include "window/input_counter.h"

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
// Sleeps on the game clock until it reads `deadline` or the sleep is woken (platform::SleepUntilGameTime),
// with the engine thread parked.
void ParkedSleepUntilGameTime(uint32_t deadline);

// Sets or clears the game window's freeze byte (drawStopped).
void SetDrawStopped(bool stopped);
bool IsDrawStopped();

// Loads the state of a save slot into the context (LoadFromSlot, through the loadFromSlot hook of
// script_hooks.h); false when the slot was refused and the running state is untouched.
bool LoadFromSlot(ScriptContext& context, int32_t slot);

// The transition after a load: kind 1 with the default time over the whole picture, which lets the
// picture run again.
void RunLoadTransition();

// At a return to the title: under the sound lock, gives every sound a fade to silence that removes it
// (500 ms), and later deletes every sound.
void FadeOutAllSounds(ScriptContext& context);
void DeleteAllSounds(ScriptContext& context);

// Empties the text history (HistoryRing::Clear).
void ClearHistoryRing(ScriptContext& context);

}  // namespace script
