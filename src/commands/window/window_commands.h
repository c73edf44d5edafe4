// The script commands that reach the game window: its title and icon, the screen mode, the questions a
// script asks, the slot and font menus, the mouse cursor and pointer, closing the game and returning to
// the title.
//
// Every handler runs on the engine thread and sends what concerns the window to it: the UI thread does the
// work before the handler returns (a question or a menu waits for the player there).
#pragma once

#include "script/command_table.h"

namespace window {

// `WindowNameSet` (text): the window's title (shown by the desktop, and the comment of a save made from
// the popup menu). Without an argument nothing changes.
script::CommandResultPtr WindowNameSet(script::ScriptContext& context, const script::Arguments& arguments);
// `WindowIconChange` (id): the window's big and small icons become the program's icon of that resource id
// (its low 16 bits); an id that names no icon leaves the window without one. Without an argument nothing
// changes.
script::CommandResultPtr WindowIconChange(script::ScriptContext& context, const script::Arguments& arguments);
// `FullScreenMode` and `FullScreenModeSet` (v): at least one argument: full screen (v ≠ 0) or the window,
// switched only when the mode differs. `FullScreenModeGet`: 1 in full screen, else 0.
script::CommandResultPtr FullScreenModeSet(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr FullScreenModeGet(script::ScriptContext& context, const script::Arguments& arguments);
// `Confirmation` (text) or (caption, text [, kind]): a box with OK and Cancel (one argument: the caption
// "確認", "确认" in the Chinese edition; kind 0 or absent), OK alone (kind 1), or Yes and No (kind 2).
// Result: 1 when the player chose OK or Yes, else 0; another kind, or no argument, shows nothing and gives 0.
script::CommandResultPtr Confirmation(script::ScriptContext& context, const script::Arguments& arguments);
// `SavePopMenu`, `LoadPopMenu`, `FontPopMenu` () or (x, y): the save-slot, load-slot or font menu opens at
// the point (x, y) of the picture, or, with fewer than two arguments, with its right edge at the picture's
// top-right corner.
script::CommandResultPtr SavePopMenu(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr LoadPopMenu(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr FontPopMenu(script::ScriptContext& context, const script::Arguments& arguments);

// `CursorShow` (), `CursorHide` (): the mouse cursor shows or hides over the window.
script::CommandResultPtr CursorShow(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr CursorHide(script::ScriptContext& context, const script::Arguments& arguments);
// `CursorLoad` (kind [, file]): kind 0 the normal cursor, 1 the select cursor, from the file (its name cut
// to 259 bytes, whole characters), or without a file back to the "default.ini" one (the standard arrow for
// the normal cursor, none for the select cursor, when "default.ini" names none). A file that does not load
// leaves the cursor as it was. A new normal cursor shows over the window at once. Other kinds and argument
// counts do nothing.
script::CommandResultPtr CursorLoad(script::ScriptContext& context, const script::Arguments& arguments);
// `MouseXPointGet` (), `MouseYPointGet` (): where the pointer is, in picture pixels (in the window and in
// every full-screen form); -1 while it is not known (no mouse input has reached the window yet).
script::CommandResultPtr MouseXPointGet(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr MouseYPointGet(script::ScriptContext& context, const script::Arguments& arguments);
// `MousePointSet` (x, y): at least two arguments: while the window has the input, the pointer moves to that
// point of the picture (the window sees the move as from the player).
script::CommandResultPtr MousePointSet(script::ScriptContext& context, const script::Arguments& arguments);

// `ScriptExit` ([v]): with v ≠ 0 the game ends now: "System.dat" and "Already.dat" are written and every
// frame of script ends. Without an argument or with 0 the player is asked as by the close button; Cancel
// goes on with the next instruction.
script::CommandResultPtr ScriptExit(script::ScriptContext& context, const script::Arguments& arguments);
// `Restart` ([noAsk]): back to the title, after the question "タイトルへ戻りますか？" unless noAsk is
// nonzero.
script::CommandResultPtr Restart(script::ScriptContext& context, const script::Arguments& arguments);

// Binds the commands above, with their other names.
void BindWindowCommands();

}  // namespace window
