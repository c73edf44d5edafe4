// Control flow commands: `If`/`if`, `TTE`, `Return`, `ScriptCall` and `ScriptJump`.
//
// Blocks and labels hold positions that the compiler filled in: a "{" the position of its matching "}"
// (or of the "{" of an "else" alternative), a label its own position. These commands move the running
// frame's nextPc by those values, or push and end frames.
#pragma once

#include "script/command_table.h"

namespace script {

class ScriptContext;
struct ScriptFrame;

// Skips the block that follows the running instruction: when the word at the frame's nextPc names the
// keyword "{", nextPc := that brace's value (its "}" or the "{" of its "else" alternative). A value
// outside the code ends the frame. Nothing happens when no "{" follows.
void SkipFollowingBlock(ScriptFrame& frame);

// `If` and `if` (value): skip the following block when the value is 0.
CommandResultPtr IfCommand(ScriptContext& context, const Arguments& arguments);
// `TTE` (limit): run the following block only when the system record's tteRegister is set and below the
// limit (unsigned), clearing the register; otherwise skip the block.
CommandResultPtr TteCommand(ScriptContext& context, const Arguments& arguments);
// `Return` ([value]): ends the frame; gives the value (type Integer) with one argument, else type None.
CommandResultPtr ReturnCommand(ScriptContext& context, const Arguments& arguments);
// `ScriptCall` (label | file | file, label): runs a frame above the current one. In restricted mode the
// new frame (and whatever it calls) runs to its end before the command returns, so that the choice engine
// goes on with its own frame on top.
CommandResultPtr ScriptCallCommand(ScriptContext& context, const Arguments& arguments);
// `ScriptJump` (label | file | file, label): continues at a label, or in another script instead of this one.
CommandResultPtr ScriptJumpCommand(ScriptContext& context, const Arguments& arguments);

// Binds If, if, TTE, Return, ScriptCall and ScriptJump.
void BindControlFlowCommands();

}  // namespace script
