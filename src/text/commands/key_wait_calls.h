// Calls from the key wait into the parts of the program that are built after it: the message-window
// buttons with their button scripts, the hidden message window, history mode, and the checkpoint save.
//
// Each is a plain, named function that its own part fills in when it lands; the key wait does not change.
// Until then each does the least that keeps key waits working: no buttons, and the message window and
// history mode return at once.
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
// its wait. Null when the button is not defined or its display layer is missing or invisible. Filled by
// the message-window buttons.
SelectArea* CreateButtonArea(script::ScriptContext& context, MessageWindowButton button, int32_t number,
                             SelectAreaManager& manager, std::vector<graphics::Sprite*>& sprites);
// The areas of the button-script entries (AreaSetMouseLeftScript, AreaSetIndicate): entry i of the list
// gets the number firstNumber + i, except the entries shown in history mode only; an entry without a
// script is a hover area. Filled by the message-window buttons.
void CreateButtonScriptAreas(script::ScriptContext& context, int32_t firstNumber, SelectAreaManager& manager,
                             std::vector<graphics::Sprite*>& sprites);
// The script of entry `index` of the button-script list; nothing when there is no such entry or it has no
// script. Filled by the message-window buttons.
std::optional<std::string> ButtonScriptName(script::ScriptContext& context, int32_t index);
// True when the sound number is one of the three sounds of a defined message-window button (history mode,
// skip, read-skip, auto mode, window erase) or of a defined button-script entry. Filled by the
// message-window buttons.
bool IsButtonSound(script::ScriptContext& context, int32_t soundNumber);
// Hides the message window until the player clicks or presses a key (HideMessageWindowUntilClick).
// Filled by the message-window buttons.
void HideMessageWindowUntilClick(script::ScriptContext& context);

// History mode over the text history (RunHistoryMode). Filled by the history.
void RunHistoryMode(script::ScriptContext& context);

// Writes the checkpoint save "savedata.---" (SaveToNamedFile, text/commands/save_calls.h) before a menu
// script starts; false when it could not be written.
bool SaveCheckpoint(script::ScriptContext& context);

}  // namespace text
