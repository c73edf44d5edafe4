// The popup menu's save and load items (slots 1 to 10), run on the UI thread when the player chooses them.
//
// The engine thread goes on while the player answers the question, and a save must not read the game state
// while the engine thread changes it. So the save first stops the engine thread before its next
// instruction (the pause event), and writes only once the engine thread is held parked at the game window's
// parking gate: at that instruction boundary, or in the wait it was in (a key wait, a choice, a Wait), where
// it touches nothing. It is held there until the save is in memory and written.
#pragma once

#include <cstdint>
#include <functional>

namespace script {
class ScriptContext;
}  // namespace script

namespace save {

// How long the menu's save waits for the engine thread to park (ms), and how often it serves the messages
// the engine thread may be waiting for meanwhile.
constexpr uint32_t EngineParkWaitMs = 5000;
constexpr uint32_t EngineParkServeMs = 10;

// Item 48000 + slot: only while saves are enabled. The pause event is reset, the player is asked
// "セーブします。よろしいですか？"; on OK, with the engine thread held, the live state is saved into the
// slot with the window title as its comment; inside a choice slot 0 (the state at the start of the
// choice), inside a menu script the checkpoint "savedata.---" (the state when it began), is copied onto
// the slot and the comment appended to it. The pause event is set again in every case. When the engine
// thread does not park within EngineParkWaitMs nothing is saved (a line on standard error says so).
void SaveFromPopupMenu(int32_t slot);
// The save step of SaveFromPopupMenu, once the player said OK: holds the engine thread of the context
// (serving with `serve` while it waits for it to park) and saves. False when the engine thread did not park
// or the save failed.
bool SaveWithEngineHeld(script::ScriptContext& context, int32_t slot, const std::function<void()>& serve);

// Item 49000 + slot: the player is asked "ロードします。よろしいですか？"; on OK, when the slot's file can be
// read and passes the load's checks (else the load's refusal box says why and nothing changes), the load
// of the slot is requested and every listener of the game window hears WmDestroy, which ends the command
// that waits; the engine thread loads between frames.
void LoadFromPopupMenu(int32_t slot);

}  // namespace save
