// The choice commands of scripts: the choices themselves (Select and MouseSelect, with their timed forms),
// how text options look and where they go, the transition that shows them, the message-window functions
// a choice offers, the select id under which the chosen options are remembered, and the Case family.
//
// Every handler runs on the engine thread.
#pragma once

#include "script/command_table.h"

namespace text {

// `Select` ([ms]) and `MouseSelect` ([ms]): a choice among the options of the following block
// (commands/text/choice_engine.h); with an argument it ends after that many milliseconds. MouseSelect
// outside a menu script, while saving is allowed, first writes the select-point save and the checkpoint.
script::CommandResultPtr SelectCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr MouseSelectCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SelectTTE`, `MouseSelectTTE`: the same; the timed register becomes the milliseconds the player took
// from the moment the options appeared. `SelectTTELoop`, `MouseSelectTTELoop`: those milliseconds modulo
// 10000, and 1 in place of 0.
script::CommandResultPtr SelectTTECommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr MouseSelectTTECommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr SelectTTELoopCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr MouseSelectTTELoopCommand(script::ScriptContext& context,
                                                   const script::Arguments& arguments);
// `SelectMode` (0[, focus colour[, normal colour[, chosen focus colour[, chosen normal colour]]]]): text
// options as two texts, normal and focused (missing colours: focus 0xF2D51F, the others -1); (1): no
// option sprites; (2[, layer, character]): one text per option and that focus image.
script::CommandResultPtr SelectModeCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SelectPosition` ([layer[, x, y[, dx, dy]]]): the layer of the text options, the first one's offset from
// its text cursor ((0, 0) when not given) and the step to the next ((0, the text layer's font height) when
// not given).
script::CommandResultPtr SelectPositionCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SelectTransitionSet` ([kind[, ms]]): the transition that shows the options of a choice entered with the
// picture frozen; none: kind 0 (no transition) and the default time; more than two arguments: nothing.
script::CommandResultPtr SelectTransitionSetCommand(script::ScriptContext& context,
                                                    const script::Arguments& arguments);
// `SelectFunctionSet` (mask), `MouseSelectFunctionSet` (mask): the message-window functions of Select and
// MouseSelect choices. `SelectFunctionGet` ([mask]), `MouseSelectFunctionGet` ([mask]): the same when a mask
// is given; result: the mask.
script::CommandResultPtr SelectFunctionSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr SelectFunctionGetCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr MouseSelectFunctionSetCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments);
script::CommandResultPtr MouseSelectFunctionGetCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments);
// `SelectID` ([id]): the id under which the next choice of this frame remembers its chosen options.
// Result: the id waiting for a choice, or -1.
script::CommandResultPtr SelectIDCommand(script::ScriptContext& context, const script::Arguments& arguments);
// The Case family, reached by running on (after a chosen option's block, or without a choice): the block
// that follows is passed over.
script::CommandResultPtr CaseCommand(script::ScriptContext& context, const script::Arguments& arguments);

// Binds the commands above.
void BindChoiceCommands();

}  // namespace text
