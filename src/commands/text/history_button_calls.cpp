/*
 * Maps each HistoryButton onto the context's area-button record at the same offset from
 * HistoryNext, and builds history mode's click areas from those records and from the left-click
 * script entries flagged for history mode only. The static assertions keep the two enumerations in
 * step, so reordering either fails to compile instead of reading the wrong record.
 */
#include "commands/text/history_button_calls.h"

#include "graphics/rect_math.h"
#include "script/script_context.h"
#include "text/area_set_record.h"
#include "text/click_area.h"

namespace text {

namespace {

// History mode's buttons are the context's named buttons from HistoryNext on, in the same order.
static_assert(static_cast<int32_t>(AreaButton::HistoryPrev) - static_cast<int32_t>(AreaButton::HistoryNext) ==
              static_cast<int32_t>(HistoryButton::Prev));
static_assert(static_cast<int32_t>(AreaButton::HistoryMouseR) - static_cast<int32_t>(AreaButton::HistoryNext) ==
              static_cast<int32_t>(HistoryButton::MouseR));
// MouseR must be the last named button, so every HistoryButton index stays inside areaButtons.
static_assert(static_cast<int32_t>(AreaButton::HistoryMouseR) + 1 == NamedAreaButtonCount);

const AreaSetRecord& Record(const script::ScriptContext& context, HistoryButton button) {
  // PageNext, for instance, is two past HistoryNext.
  const int32_t index = static_cast<int32_t>(AreaButton::HistoryNext) + static_cast<int32_t>(button);
  return context.areaButtons[static_cast<size_t>(index)];
}

}  // namespace

bool IsHistoryButtonDefined(script::ScriptContext& context, HistoryButton button) {
  return Record(context, button).defined != 0;
}

SelectArea* CreateHistoryButtonArea(script::ScriptContext& context, HistoryButton button, int32_t number,
                                    SelectAreaManager& manager, std::vector<graphics::Sprite*>& sprites) {
  // Paging buttons are clicked: the arrow keys page instead of moving the focus onto them.
  return CreateClickArea(Record(context, button), number, ClickAreaOptions{}, context.layerManager,
                         *context.soundManager, manager, sprites);
}

int32_t HistoryButtonDecideSound(script::ScriptContext& context, HistoryButton button) {
  const AreaSetRecord& record = Record(context, button);
  return record.defined != 0 ? record.decideSound : -1;
}

void CreateHistoryScriptAreas(script::ScriptContext& context, int32_t firstNumber, SelectAreaManager& manager,
                              std::vector<graphics::Sprite*>& sprites) {
  const std::vector<AreaScriptEntry>& entries = context.mouseLeftScripts;
  for (size_t i = 0; i < entries.size(); ++i) {
    const AreaScriptEntry& entry = entries[i];
    // Entries without the history-only flag are skipped but still use up their index, so area
    // numbers can have gaps.
    if ((entry.record.flags & HistoryModeOnlyFlag) == 0) continue;
    ClickAreaOptions options;
    // An absent or empty script gives an area that only reacts to hovering.
    if (!entry.script.has_value() || entry.script->empty()) options.use = ClickAreaUse::HoverOnly;
    const int32_t number = graphics::AddSaturated(firstNumber, static_cast<int64_t>(i));
    (void)CreateClickArea(entry.record, number, options, context.layerManager, *context.soundManager, manager,
                          sprites);
  }
}

}  // namespace text
