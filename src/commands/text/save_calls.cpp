/*
 * The two saves written by waits, each going through an installed script hook.
 */
#include "commands/text/save_calls.h"

#include <optional>

#include "script/script_hooks.h"

namespace text {

bool SaveSelectPoint(script::ScriptContext& context) {
  const auto saveToSlot = script::InstalledScriptHooks().saveToSlot;
  // A hook that is not installed means no save and false; otherwise the hook's own result is
  // returned.
  return saveToSlot != nullptr && saveToSlot(SelectPointSaveSlot, context);
}

bool SaveCheckpoint(script::ScriptContext& context) {
  const auto saveToNamedFile = script::InstalledScriptHooks().saveToNamedFile;
  return saveToNamedFile != nullptr && saveToNamedFile(CheckpointSaveName, context, std::nullopt);
}

}  // namespace text
