// The saves that the waits for the player write before they go on: the select-point save into slot 0
// when a choice begins, and the checkpoint "savedata.---" before a key wait or a choice starts a menu
// script, so that a save taken inside the menu goes back to the wait that opened it.
//
// The save files sit on the floor above the commands; both saves reach them through the saveToSlot and
// saveToNamedFile hooks of script/script_hooks.h.
#pragma once

#include <cstdint>
#include <string_view>

namespace script {
class ScriptContext;
}  // namespace script

namespace text {

// The select-point save's slot and the checkpoint's file name.
constexpr int32_t SelectPointSaveSlot = 0;
constexpr std::string_view CheckpointSaveName = "savedata.---";

// Writes the running state into the select-point slot (SaveToSlot); false when nothing was written.
bool SaveSelectPoint(script::ScriptContext& context);
// Writes the checkpoint save (SaveToNamedFile, without a comment); false when nothing was written.
bool SaveCheckpoint(script::ScriptContext& context);

}  // namespace text
