// The saves that the waits for the player write before they go on: the select-point save into slot 0
// when a choice begins, and the checkpoint "savedata.---" before a key wait or a choice starts a menu
// script, so that a save taken inside the menu goes back to the wait that opened it.
//
// Both are operations of the save files (save/), declared here with their own signatures for the
// commands that sit beneath that floor; the save files define them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace script {
class ScriptContext;
}  // namespace script

namespace save {

// Writes the running state into save slot `slot` ("savedata.%03d"); false when nothing was written.
bool SaveToSlot(int32_t slot, script::ScriptContext& context);
// Writes the running state into the named file of the save directory; false when nothing was written.
bool SaveToNamedFile(std::string_view name, script::ScriptContext& context, std::optional<std::string_view> comment);

}  // namespace save

namespace text {

// The select-point save's slot and the checkpoint's file name.
constexpr int32_t SelectPointSaveSlot = 0;
constexpr std::string_view CheckpointSaveName = "savedata.---";

}  // namespace text
