// The script commands of the screen transitions: Transition, UserTransition and Effect. Each turns its
// argument form into a call of the game window's RunTransition, RunUserTransition or RunEffect, decides
// what a skipping script sees, and whether the player's input may cut the transition short.
#pragma once

#include "script/command_table.h"

namespace script {
class ScriptContext;
}  // namespace script

namespace graphics {

// (kind), (kind, ms) or (kind, ms, left, top, right, bottom); the dither with its default time instead
// after a load of a frozen state; no transition while the script skips.
script::CommandResultPtr TransitionCommand(script::ScriptContext& context, const script::Arguments& arguments);
// (kind, file), (kind, file, ms) or (kind, file, ms, left, top, right, bottom): a rule-image transition
// from the picture file (1000 ms when no time is given).
script::CommandResultPtr UserTransitionCommand(script::ScriptContext& context, const script::Arguments& arguments);
// (kind), (kind, ms) or (kind, ms, amplitude): a shake or jitter (amplitude 5 when not given).
script::CommandResultPtr EffectCommand(script::ScriptContext& context, const script::Arguments& arguments);

void BindTransitionCommands();

}  // namespace graphics
