// Calls from history mode into the message-window buttons that scripts define for it (the AreaSetHistory
// commands) and into the button-script entries shown in history mode only (AreaSetHistoryIndicate), each
// a plain, named function. The buttons are the context's named records that AreaSetHistoryNext to
// AreaSetHistoryMouseR fill; each becomes an area through CreateClickArea (text/click_area.h).
#pragma once

#include <cstdint>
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

// The buttons of history mode.
enum class HistoryButton { Next, Prev, PageNext, PagePrev, Last, Head, Exit, MouseR };

// True when the script defined the button.
bool IsHistoryButtonDefined(script::ScriptContext& context, HistoryButton button);
// The button's area (CreateClickArea) with that number, hidden from the arrow keys and enabled; its images
// are sprites of its display layer, appended to `sprites` for the caller to delete when history mode ends.
// Null when the button is not defined or its display layer is missing or invisible.
SelectArea* CreateHistoryButtonArea(script::ScriptContext& context, HistoryButton button, int32_t number,
                                    SelectAreaManager& manager, std::vector<graphics::Sprite*>& sprites);
// The decide-sound number of a defined button; -1 when it has none or is not defined.
int32_t HistoryButtonDecideSound(script::ScriptContext& context, HistoryButton button);
// The areas of the button-script entries shown in history mode only: entry k gets firstNumber + k; an
// entry without a script is a hover area.
void CreateHistoryScriptAreas(script::ScriptContext& context, int32_t firstNumber, SelectAreaManager& manager,
                              std::vector<graphics::Sprite*>& sprites);

}  // namespace text
