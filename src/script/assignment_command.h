// The "=" command: every assignment and computed value of a script.
//
// The compiler turns an expression into one "=" call whose arguments are the operands and operator signs
// in source order. The record type of the first argument decides the computation: an integer kind
// evaluates an integer expression (script/expression.h), a text kind concatenates the texts, anything
// else (an unassigned local, a leading operator sign) gives no value.
#pragma once

#include "script/command_table.h"

namespace script {

struct ScriptFrame;

// The handler of "=". Reads the record types of the running instruction's arguments through
// context.topFrame. Returns an integer result, a text result, a result of type None, or null (a text
// computation that produced no bytes, or one text argument whose variable was never assigned: the
// target keeps its value).
CommandResultPtr EvaluateAssignment(ScriptContext& context, const Arguments& arguments);

// EvaluateAssignment without the result record on the heap: writes what the handler would return into
// `result` and returns true, or returns false where the handler returns null. An integer computation
// keeps its postfix order in the running frame (ScriptFrame::expressionForms) and allocates nothing.
[[nodiscard]] bool EvaluateAssignmentInPlace(ScriptContext& context, const Arguments& arguments,
                                             CommandResult& result);

// EvaluateAssignmentInPlace for the instruction loop, which has just read the running instruction's
// argument words: `frame` is context.topFrame, its pc is at a `Command` record, and `argumentWords` are the
// instruction's `count` argument words, all inside the code.
[[nodiscard]] bool EvaluateAssignmentOfWords(ScriptFrame& frame, const int32_t* argumentWords, int32_t count,
                                             const Arguments& arguments, CommandResult& result);

// Binds "=".
void BindAssignmentCommand();

}  // namespace script
