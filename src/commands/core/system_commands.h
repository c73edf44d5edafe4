// The script commands of the player's settings and the program's own files and identity: whether the
// popup menu may save and load, whether the key wait may start the sub-menu script, the text and auto
// speeds, the transition mode and skip, the cursor's idle time, writing "System.dat" and "Already.dat",
// and the tests a game makes of the engine it runs on.
//
// The settings are stored straight into the system record, where the UI thread sees them the next time
// it reads them; the writes are sent to the frame window and done on the UI thread. Every handler runs on
// the engine thread.
#pragma once

#include <array>
#include <cstdint>

#include "script/command_table.h"

namespace core {

// The engine's own 16-byte identifier, in the layout of a GUID: a 32-bit value, two 16-bit values and
// eight bytes, the values stored low byte first. Scripts name it as
// ExclusiveCheck(1299149430, 22098, 20017, 156, 46, 71, 181, 97, 13, 131, 244), which is
// {4D6F7276-5652-4E31-9C2E-47B5610D83F4}.
constexpr std::array<uint8_t, 16> EngineIdentifier = {0x76, 0x72, 0x6F, 0x4D, 0x52, 0x56, 0x31, 0x4E,
                                                      0x9C, 0x2E, 0x47, 0xB5, 0x61, 0x0D, 0x83, 0xF4};

// `SaveEnableMode` (v), `LoadEnableMode` (v): exactly one argument of 0 or 1 allows (1) or forbids (0)
// saving or loading from the popup menu; anything else is ignored.
script::CommandResultPtr SaveEnableMode(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr LoadEnableMode(script::ScriptContext& context, const script::Arguments& arguments);
// `SubMenuEnableMode` (v): exactly one argument of 0 or 1: whether the key wait of the running frame may
// start the sub-menu script.
script::CommandResultPtr SubMenuEnableMode(script::ScriptContext& context, const script::Arguments& arguments);
// `TextSpeedSet` (ms), `AutoSpeedSet` (ms): exactly one argument: the wait after each unit of text, the
// auto mode's wait at a page. `TextSpeedGet`, `AutoSpeedGet`: the value.
script::CommandResultPtr TextSpeedSet(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr TextSpeedGet(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr AutoSpeedSet(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr AutoSpeedGet(script::ScriptContext& context, const script::Arguments& arguments);
// `TransitionMode` and `TransitionModeSet` (v): with exactly one argument, v ≤ -2 turns transitions off,
// -1 is speed priority, 0 normal, v ≥ 1 quality priority. Whatever the arguments, a mode in force sets the
// frame period (16 ms) and how often particles move: every third tick while off or at speed priority,
// every second at normal, every tick at quality priority. `TransitionModeGet`: -2, -1, 0 or 1 for the four
// modes (0 for a stored value outside them).
script::CommandResultPtr TransitionModeSet(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr TransitionModeGet(script::ScriptContext& context, const script::Arguments& arguments);
// `TransitionSkip` and `TransitionSkipSet` (v): exactly one argument: every transition and effect is
// skipped (v ≠ 0) or not. `TransitionSkipGet`: 1 when they are skipped, else 0.
script::CommandResultPtr TransitionSkipSet(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr TransitionSkipGet(script::ScriptContext& context, const script::Arguments& arguments);
// `CursorAutoHide` ([ms]): with an argument, the time the mouse must rest before the cursor hides (0:
// never). Result: the time in force.
script::CommandResultPtr CursorAutoHide(script::ScriptContext& context, const script::Arguments& arguments);
// `SystemDataWrite` (), `AlreadyDataWrite` (): "System.dat" or "Already.dat" is written now (with the
// retries and boxes of the writers). Result: 1 when it was written, else 0.
script::CommandResultPtr SystemDataWrite(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr AlreadyDataWrite(script::ScriptContext& context, const script::Arguments& arguments);
// `ExclusiveCheck` (d1, d2, d3, b1, ..., b8): exactly eleven arguments, taken as the 32-bit value, the low
// 16 bits of the next two and the low 8 bits of the last eight. Result: 1 when they are EngineIdentifier,
// else 0 (also for any other number of arguments).
script::CommandResultPtr ExclusiveCheck(script::ScriptContext& context, const script::Arguments& arguments);
// `DebugModeCheck` (): 0, the engine has no debug mode.
script::CommandResultPtr DebugModeCheck(script::ScriptContext& context, const script::Arguments& arguments);

// Binds the commands above, with their other names.
void BindSystemCommands();

}  // namespace core
