// Value commands: `Random`, `sin`, `cos`, `tan`, `StringLength`, `NumberToString`, `FlagReset` and
// `NowScriptStateGet`.
#pragma once

#include "script/command_table.h"

namespace script {

// `Random` ([] | [n] | [a, b]): a draw of the shared 15-bit generator (core::Random15), 0 to n, or a + 1
// to b + 1 (script/random_value.h); three or more arguments give a result of type None.
CommandResultPtr RandomCommand(ScriptContext& context, const Arguments& arguments);
// `sin`, `cos`, `tan` (degrees): the function times 1000 (script/trig_value.h); no result unless exactly
// one argument.
CommandResultPtr SinCommand(ScriptContext& context, const Arguments& arguments);
CommandResultPtr CosCommand(ScriptContext& context, const Arguments& arguments);
CommandResultPtr TanCommand(ScriptContext& context, const Arguments& arguments);
// `StringLength` (text): the byte length; 0 without argument or for an argument that is no text.
CommandResultPtr StringLengthCommand(ScriptContext& context, const Arguments& arguments);
// `NumberToString` (value): the value in decimal; no result without argument.
CommandResultPtr NumberToStringCommand(ScriptContext& context, const Arguments& arguments);
// `FlagReset`: every Flag element := 0 and the text history is cleared.
CommandResultPtr FlagResetCommand(ScriptContext& context, const Arguments& arguments);
// `NowScriptStateGet`: the system record's menuScriptOrigin (0 key wait, 1 choice).
CommandResultPtr NowScriptStateGetCommand(ScriptContext& context, const Arguments& arguments);

// Binds the commands above.
void BindValueCommands();

}  // namespace script
