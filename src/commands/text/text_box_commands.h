// The text box commands of scripts: `TextBoxSet`, `TextBoxDelete`, `TextBoxStringGet`, `TextBoxStringSet`
// (the box itself: text/text_box_window.h).
//
// Every handler runs on the engine thread, the only thread that replaces the game window's box; it does so
// through text/game_text_box.h, which holds the game window's textBoxLock only while no UI thread work is
// waited for.
#pragma once

#include "script/command_table.h"

namespace text {

// `TextBoxSet` (x, y, width, height[, colour]): fewer than four arguments do nothing. Otherwise the box
// there is deleted and a new one is made at (x, y) of the game window, width × height, its text in the
// colour (0x00BBGGRR, black when not given) and as tall as the box; it takes the keyboard focus at once.
script::CommandResultPtr TextBoxSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `TextBoxDelete` (): the box goes; nothing without one.
script::CommandResultPtr TextBoxDeleteCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `TextBoxStringGet` () → the box's text (empty when it holds none); without a box: no result.
script::CommandResultPtr TextBoxStringGetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `TextBoxStringSet` (text): the box's text becomes the text (empty for an empty argument); nothing without
// an argument, for a null argument cell or without a box.
script::CommandResultPtr TextBoxStringSetCommand(script::ScriptContext& context, const script::Arguments& arguments);

// Binds the commands above in the command table.
void BindTextBoxCommands();

}  // namespace text
