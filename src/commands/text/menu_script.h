// Starting a menu script (the sub-menu script of a right click, or the script of a message-window button)
// from a wait for the player: the key wait and the choice engine do it alike.
#pragma once

#include <string_view>

namespace script {
class ScriptContext;
}  // namespace script

namespace text {

// The waiting frame is set back to its running instruction, so that its wait runs again when the menu
// returns; the checkpoint save is written; the script is called as a new frame, marked as a menu frame.
void StartMenuScript(script::ScriptContext& context, std::string_view scriptName);

}  // namespace text
