// Calls from the key wait and the choice engine into the message-window buttons with their button
// scripts, the hidden message window, and history mode, each a plain, named function.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace graphics {
class Sprite;
}  // namespace graphics
namespace script {
class ScriptContext;
}  // namespace script

namespace text {

class SelectAreaManager;
struct SelectArea;

// The message-window buttons that key waits and choices offer.
enum class MessageWindowButton { HistoryMode, Skip, AlreadySkip, AutoMode, WindowErase };

// The button's area (CreateClickArea) with that number, hidden from the arrow keys and not disabled; its
// images are sprites of the button's display layer, appended to `sprites` for the caller to delete after
// its wait. Null when the button is not defined or its display layer is missing or invisible.
SelectArea* CreateButtonArea(script::ScriptContext& context, MessageWindowButton button, int32_t number,
                             SelectAreaManager& manager, std::vector<graphics::Sprite*>& sprites);
// The areas of the button-script entries (AreaSetMouseLeftScript, AreaSetIndicate): entry i of the list
// gets the number firstNumber + i, except the entries shown in history mode only; an entry without a
// script is a hover area. The numbers stop at the 32-bit range's end.
void CreateButtonScriptAreas(script::ScriptContext& context, int32_t firstNumber, SelectAreaManager& manager,
                             std::vector<graphics::Sprite*>& sprites);
// The script of entry `index` of the button-script list (empty: a button that only lights up); nothing
// when there is no such entry or its script was never given.
std::optional<std::string> ButtonScriptName(script::ScriptContext& context, int32_t index);
// True when the sound number is one of the three sounds of a defined message-window button (history mode,
// skip, read-skip, auto mode, window erase) or of a defined button-script entry.
bool IsButtonSound(script::ScriptContext& context, int32_t soundNumber);
// Hides the message window until the player clicks or presses a key (HideMessageWindowUntilClick, see
// text/hidden_message_window.h).
void HideMessageWindowUntilClick(script::ScriptContext& context);

// History mode over the text history (RunHistoryMode; commands/text/history_mode.h). Returns at once when
// there is nothing to show: an empty history without a dedicated history window, or no layer to show it in.
void RunHistoryMode(script::ScriptContext& context);

}  // namespace text
