/*
 * Connects the key wait to the click areas: it makes the areas for the five message-window buttons
 * and for the button-script list, looks up a button's script by index, tells whether a sound
 * belongs to any of those buttons, and hides the message window. Button records are read from
 * context.areaButtons, indexed by the MessageWindowButton value, and script entries from
 * context.mouseLeftScripts. The caller chooses the area numbers, and the sprites made are appended
 * to the caller's vector, which it deletes when the wait ends.
 */
#include "commands/text/key_wait_calls.h"

#include <algorithm>

#include "graphics/rect_math.h"
#include "script/script_context.h"
#include "text/area_set_record.h"
#include "text/click_area.h"
#include "text/hidden_message_window.h"

namespace text {

namespace {

// The key waits' and choices' buttons are the first five named buttons, in the same order.
static_assert(static_cast<int32_t>(MessageWindowButton::HistoryMode) == static_cast<int32_t>(AreaButton::HistoryMode));
// Record indexes areaButtons by this enum's value, so these must match the area buttons' order.
static_assert(static_cast<int32_t>(MessageWindowButton::WindowErase) == static_cast<int32_t>(AreaButton::WindowErase));

// The named buttons whose sounds IsButtonSound checks.
constexpr MessageWindowButton MessageWindowButtons[] = {MessageWindowButton::HistoryMode, MessageWindowButton::Skip,
                                                        MessageWindowButton::AlreadySkip, MessageWindowButton::AutoMode,
                                                        MessageWindowButton::WindowErase};

const AreaSetRecord& Record(const script::ScriptContext& context, MessageWindowButton button) {
  return context.areaButtons[static_cast<size_t>(button)];
}

}  // namespace

SelectArea* CreateButtonArea(script::ScriptContext& context, MessageWindowButton button, int32_t number,
                             SelectAreaManager& manager, std::vector<graphics::Sprite*>& sprites) {
  return CreateClickArea(Record(context, button), number, ClickAreaOptions{}, context.layerManager,
                         *context.soundManager, manager, sprites);
}

void CreateButtonScriptAreas(script::ScriptContext& context, int32_t firstNumber, SelectAreaManager& manager,
                             std::vector<graphics::Sprite*>& sprites) {
  const std::vector<AreaScriptEntry>& entries = context.mouseLeftScripts;
  for (size_t i = 0; i < entries.size(); ++i) {
    const AreaScriptEntry& entry = entries[i];
    // A history-only entry gets no area, but its index still counts: number firstNumber + i stays
    // matched to entry i, which ButtonScriptName relies on.
    if ((entry.record.flags & HistoryModeOnlyFlag) != 0) continue;
    ClickAreaOptions options;
    // An entry without a script name only reacts to hover.
    if (!entry.script.has_value() || entry.script->empty()) options.use = ClickAreaUse::HoverOnly;
    // Saturated so a large index cannot overflow the area number.
    const int32_t number = graphics::AddSaturated(firstNumber, static_cast<int64_t>(i));
    (void)CreateClickArea(entry.record, number, options, context.layerManager, *context.soundManager, manager,
                          sprites);
  }
}

std::optional<std::string> ButtonScriptName(script::ScriptContext& context, int32_t index) {
  // An index outside the list gives nullopt; an entry without a script returns its own empty
  // optional.
  if (index < 0 || static_cast<size_t>(index) >= context.mouseLeftScripts.size()) return std::nullopt;
  return context.mouseLeftScripts[static_cast<size_t>(index)].script;
}

bool IsButtonSound(script::ScriptContext& context, int32_t soundNumber) {
  // True when any named button's record or any script entry's record uses the sound.
  const bool named = std::any_of(std::begin(MessageWindowButtons), std::end(MessageWindowButtons),
                                 [&](MessageWindowButton button) { return UsesSound(Record(context, button), soundNumber); });
  return named || std::any_of(context.mouseLeftScripts.begin(), context.mouseLeftScripts.end(),
                              [&](const AreaScriptEntry& entry) { return UsesSound(entry.record, soundNumber); });
}

void HideMessageWindowUntilClick(script::ScriptContext& context) {
  HideMessageWindowUntilClick(context.layerManager);
}

}  // namespace text
