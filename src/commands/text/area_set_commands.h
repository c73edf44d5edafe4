// The message-window button commands of scripts: the named buttons of key waits, choices and history mode
// (AreaSetHistoryMode, AreaSetSkip, ... AreaSetHistoryMouseR), the button-script list (AreaSetMouseLeftScript,
// AreaSetIndicate, AreaSetHistoryIndicate), history mode's page size, the sub-menu script of a right click
// (SubMenuScript) and hiding the message window until a click (TextWindowInvisible).
//
// Button arguments (ReadAreaSetArguments), by their count:
//   0       the button becomes undefined; nothing else changes
//   5       layer, left, top, right, bottom: a button without images or sounds
//   11      the 5, then sourceLayer, imageX, imageY, normalChar, focusChar, disabledChar
//   12      the 11, then extraChar (kept, not shown); 15 and 16 are read as 12
//   14      the 11, then focusSound, decideSound, disabledSound
// Any other count leaves the button undefined and shows the box "Command parameter counts no support"
// (caption "error") with the command's name and the count. Every definition starts from a reset record
// (undefined, every value -1, flags 0).
//
// Every handler runs on the engine thread; none runs in restricted mode.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "script/command_table.h"
#include "text/area_set_record.h"

namespace text {

// Fills the record from the button values by their count (see above); `command` names the command in the
// refusal box.
void ReadAreaSetArguments(AreaSetRecord& record, std::string_view command, std::span<const int32_t> values);

// `AreaSetHistoryMode`, `AreaSetSkip`, `AreaSetAlreadySkip`, `AreaSetAutoMode`, `AreaSetWindowErase` and the
// history-mode buttons `AreaSetHistoryNext`, `AreaSetHistoryPrev`, `AreaSetHistoryPageNext`,
// `AreaSetHistoryPagePrev`, `AreaSetHistoryLast`, `AreaSetHistoryHead`, `AreaSetHistoryExit`,
// `AreaSetHistoryMouseR` (button arguments): define or undefine that button. They are bound by name in
// BindAreaSetCommands.
//
// `AreaSetSkipCheck`, `AreaSetAlreadySkipCheck`: integer 1 when the skip (read-skip) button is defined.
script::CommandResultPtr AreaSetSkipCheckCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr AreaSetAlreadySkipCheckCommand(script::ScriptContext& context,
                                                        const script::Arguments& arguments);
// `AreaSetMouseLeftScript` (id[, script, button arguments]): the entry with that id, appended to the list
// when there is none, becomes undefined; with the script and at least 5 button arguments it runs that
// script (an empty text: it only lights up when hovered) and its button is defined from the arguments.
// Without arguments nothing changes.
script::CommandResultPtr AreaSetMouseLeftScriptCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments);
// `AreaSetIndicate` (id, layer, left, top, right, bottom[, sourceLayer, imageX, imageY, normalChar,
// hoverChar[, hoverSound]]): an entry that only lights up when hovered. 6 arguments: no images; 11: images
// without a disabled one; 12: the last is the sound played when it lights up; 13 or 14: as 12 button
// arguments (no sounds); 1 to 5: the entry becomes undefined; any other count is refused as above.
script::CommandResultPtr AreaSetIndicateCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `AreaSetHistoryIndicate`: as AreaSetIndicate, for an entry shown in history mode only.
script::CommandResultPtr AreaSetHistoryIndicateCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments);
// `AreaSetHistoryPageSize` ([entries]): with an argument, the entries one page step of history mode moves;
// result: that number (2 at start).
script::CommandResultPtr AreaSetHistoryPageSizeCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments);
// `SubMenuScript` ([script[, flags]]): with arguments, the script a right click starts from a key wait or a
// choice (an empty text: none) and its flags (the low byte of the second argument; bit 0 keeps the page's
// voices playing), and the right button opens no popup menu from then on; without arguments the sub-menu
// script goes and the popup menu comes back.
script::CommandResultPtr SubMenuScriptCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `TextWindowInvisible`: hides the message window until a click (HideMessageWindowUntilClick).
script::CommandResultPtr TextWindowInvisibleCommand(script::ScriptContext& context,
                                                    const script::Arguments& arguments);

// Binds the commands above.
void BindAreaSetCommands();

}  // namespace text
