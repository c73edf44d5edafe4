#include "text/commands/key_wait_calls.h"

#include "text/commands/save_calls.h"

namespace text {

// Filled by the message-window buttons (CreateClickArea over the button records and the button-script
// list, HideMessageWindowUntilClick).
SelectArea* CreateButtonArea(script::ScriptContext&, MessageWindowButton, int32_t, SelectAreaManager&,
                             std::vector<graphics::Sprite*>&) {
  return nullptr;
}
void CreateButtonScriptAreas(script::ScriptContext&, int32_t, SelectAreaManager&, std::vector<graphics::Sprite*>&) {}
std::optional<std::string> ButtonScriptName(script::ScriptContext&, int32_t) { return std::nullopt; }
bool IsButtonSound(script::ScriptContext&, int32_t) { return false; }
void HideMessageWindowUntilClick(script::ScriptContext&) {}

// Filled by the history (RunHistoryMode).
void RunHistoryMode(script::ScriptContext&) {}

bool SaveCheckpoint(script::ScriptContext& context) {
  return save::SaveToNamedFile(CheckpointSaveName, context, std::nullopt);
}

}  // namespace text
