// The script commands of the skip, read-skip and auto modes: turning each mode on and off and asking for
// it, ending them all, the frame's own skip mode, whether a click ends each mode, printing read text
// without delay, and where the mode icons go.
//
// A mode that a command turns on or off shows or hides its icon (text/mode_icons.h). Turning skip mode on
// or off, and ending every mode, also takes note of the decide key, the erase key and the mouse clicks
// pressed so far, so that a press made before the command does not end the mode again at once, and lets go
// of a held skip key.
//
// Every handler runs on the engine thread. None runs while a choice runs a timed block.
#pragma once

#include "script/command_table.h"

namespace text {

// `SkipModeSet`, `SkipModeReset`, `SkipModeCheck` (result 1 while skip mode is on, else 0); likewise
// `AutoModeSet`, `AutoModeReset`, `AutoModeCheck` and `AlreadySkipModeSet`, `AlreadySkipModeReset`,
// `AlreadySkipModeCheck`.
script::CommandResultPtr SkipModeSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr SkipModeResetCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr SkipModeCheckCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr AutoModeSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr AutoModeResetCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr AutoModeCheckCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr AlreadySkipModeSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr AlreadySkipModeResetCommand(script::ScriptContext& context,
                                                     const script::Arguments& arguments);
script::CommandResultPtr AlreadySkipModeCheckCommand(script::ScriptContext& context,
                                                     const script::Arguments& arguments);
// `ScriptSkipReset` and `AllSkipModeReset`: every mode ends.
script::CommandResultPtr ScriptSkipResetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `ScriptSkipMode` (0, 1 or 2), exactly one argument: 1 or 2 become the running frame's skip mode; 0 makes
// the frame unskippable and ends skip and read-skip mode (auto mode stays). Other values do nothing.
script::CommandResultPtr ScriptSkipModeCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SkipModeCancelLKey`, `AlreadySkipModeCancelLKey`, `AutoModeCancelLKey` ([flag]): with exactly one
// argument, whether a new click or decide key press ends that mode. Result: the flag.
script::CommandResultPtr SkipModeCancelLKeyCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr AlreadySkipModeCancelLKeyCommand(script::ScriptContext& context,
                                                          const script::Arguments& arguments);
script::CommandResultPtr AutoModeCancelLKeyCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `AlreadyNoWaitModeSet` ([flag]): with an argument, whether read text is printed at once.
// `AlreadyNoWaitModeGet`. Result of both: the flag.
script::CommandResultPtr AlreadyNoWaitModeSetCommand(script::ScriptContext& context,
                                                     const script::Arguments& arguments);
script::CommandResultPtr AlreadyNoWaitModeGetCommand(script::ScriptContext& context,
                                                     const script::Arguments& arguments);
// `IconSetAutoMode`, `IconSetAlreadySkip`, `IconSetSkip`, `IconSetAlready` (target layer, x, y, source
// layer, character): where the icon goes; fewer than five arguments do nothing, more are ignored. All five
// 0 turns the icon off. A mode already on shows its new icon at the next instruction.
script::CommandResultPtr IconSetAutoModeCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr IconSetAlreadySkipCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr IconSetSkipCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr IconSetAlreadyCommand(script::ScriptContext& context, const script::Arguments& arguments);

// Binds the commands above.
void BindModeCommands();

}  // namespace text
