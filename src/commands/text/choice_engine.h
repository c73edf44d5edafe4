// The choice engine (`RunChoice`): offers the options of the block that follows `Select` or
// `MouseSelect` (commands/text/choice_options.h), waits for the player, and continues the script inside
// the chosen option's block.
//
// On the way it writes the select-point save, shows the options through the choice transition, adds the
// message-window functions the script allows (history, hiding the window, the mode buttons, the sub-menu
// and button scripts), runs the timed blocks of TimeInterrupt in restricted mode while the player thinks,
// ends the choice at its time limit, and keeps which options were chosen in "Already.dat".
//
// Every wait of a choice ends on a quit, load, return-to-title or closed-window request and when the game
// window goes away; a choice without options ends at once.
//
// Engine thread; the areas' handling runs on the UI thread while it waits.
#pragma once

#include "script/command_table.h"

namespace text {

// Runs one choice of the kind in context.activeChoiceKind (1 Select, 2 MouseSelect); `arguments` are the
// choice command's: with one, the choice ends after that many milliseconds and offers no message-window
// functions.
void RunChoice(script::ScriptContext& context, const script::Arguments& arguments);

}  // namespace text
