// The key-wait commands of scripts: the waits themselves (KeyWait and its timed and read-aware forms), the
// layers shown or hidden only while waiting, the key-wait icon's switch, place and picture, and whether
// the page's voice fades out at the end of a key wait.
//
// Every handler runs on the engine thread.
#pragma once

#include "script/command_table.h"

namespace text {

// `KeyWait`: waits for the player (WaitForKey); arguments are ignored.
script::CommandResultPtr KeyWaitCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `KeyWaitNA`: the same, only on an instruction that never ran before.
script::CommandResultPtr KeyWaitNACommand(script::ScriptContext& context, const script::Arguments& arguments);
// `KeyWaitTTE`: the same; the timed register (read by TTE) becomes the milliseconds it waited.
script::CommandResultPtr KeyWaitTTECommand(script::ScriptContext& context, const script::Arguments& arguments);
// `KeyWaitTTELoop`: the same, with the milliseconds modulo 10000, and 1 in place of 0.
script::CommandResultPtr KeyWaitTTELoopCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `KeyWaitGraphicShow` (layer, ...), `KeyWaitGraphicHide` (layer, ...): the layers made visible (hidden)
// only while a key wait waits; at most 16 are kept; no argument empties the list.
script::CommandResultPtr KeyWaitGraphicShowCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr KeyWaitGraphicHideCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `KeyWaitIcon` (0 or 1): switches the key-wait icon off or on; other values change nothing.
script::CommandResultPtr KeyWaitIconCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `KeyWaitIconPositionSet` (layer, placement, x, y), exactly 4 arguments: where the icon goes in that text
// layer (see text/key_wait_icon.h); nothing for a missing layer.
script::CommandResultPtr KeyWaitIconPositionSetCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments);
// `KeyWaitIconNumber` (character), exactly 1 argument: the icon's character of the system graphic.
script::CommandResultPtr KeyWaitIconNumberCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `DefaultKeyinSoundStopSet` ([flag]): with an argument, voices fade out at the end of key waits when the
// flag is nonzero and keep playing when it is 0. Result: 1 when they fade out, else 0.
script::CommandResultPtr DefaultKeyinSoundStopSetCommand(script::ScriptContext& context,
                                                         const script::Arguments& arguments);
// `DefaultKeyinSoundStopGet`: the same result.
script::CommandResultPtr DefaultKeyinSoundStopGetCommand(script::ScriptContext& context,
                                                         const script::Arguments& arguments);

// Binds the commands above.
void BindKeyWaitCommands();

}  // namespace text
