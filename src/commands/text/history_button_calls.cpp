#include "commands/text/history_button_calls.h"

namespace text {

// No history button is defined.
bool IsHistoryButtonDefined(script::ScriptContext&, HistoryButton) { return false; }
SelectArea* CreateHistoryButtonArea(script::ScriptContext&, HistoryButton, int32_t, SelectAreaManager&,
                                    std::vector<graphics::Sprite*>&) {
  return nullptr;
}
int32_t HistoryButtonDecideSound(script::ScriptContext&, HistoryButton) { return -1; }
void CreateHistoryScriptAreas(script::ScriptContext&, int32_t, SelectAreaManager&, std::vector<graphics::Sprite*>&) {}

}  // namespace text
