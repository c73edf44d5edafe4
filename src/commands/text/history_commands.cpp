/*
 * Script commands for the history: each reads its arguments, stores settings on the script context
 * or on the shared system record, and returns no result except HistoryExitToNext, which reports
 * its flag. The settings are kept for history mode to read later, and the matching Set fields mark
 * which ones the script supplied. BindHistoryCommands registers the eight handlers under their
 * script names.
 */
#include "commands/text/history_commands.h"

#include <vector>

#include "commands/text/key_wait_calls.h"
#include "commands/text/page_break_calls.h"
#include "commands/text/text_commands.h"
#include "core/system_record.h"
#include "graphics/graphic_layer.h"
#include "script/family_binding.h"
#include "script/script_context.h"
#include "text/history_ring.h"

namespace text {

script::CommandResultPtr HistoryModeCommand(script::ScriptContext& context, const script::Arguments&) {
  RunHistoryMode(context);
  return nullptr;
}

// More existing layers than an entry is taken from: the first ones are recorded.
script::CommandResultPtr HistoryRecordCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  std::vector<int32_t> layers;
  // Arguments naming missing layers are dropped and do not count toward HistoryLayerCapacity; the
  // loop stops once the list is full.
  for (int32_t i = 0; i < arguments.Count() && static_cast<int32_t>(layers.size()) < HistoryLayerCapacity; ++i)
    if (FindLayer(context, arguments.Int(i)) != nullptr) layers.push_back(arguments.Int(i));
  if (!layers.empty()) (void)RecordHistoryEntry(context, layers);
  return nullptr;
}

script::CommandResultPtr HistoryResetCommand(script::ScriptContext& context, const script::Arguments&) {
  context.historyRing->Clear();
  return nullptr;
}

script::CommandResultPtr HistoryTextColorCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  const int32_t count = arguments.Count();
  if (count != 1 && count != 2) return nullptr;
  context.historyTextColor = arguments.Int(0);
  if (count == 2) context.historyTextColor2 = arguments.Int(1);
  // With one argument only the first colour changes; the second keeps whatever it held before, yet
  // both count as set.
  context.historyTextColorSet = 1;
  return nullptr;
}

script::CommandResultPtr HistoryWindowSetCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  if (arguments.Count() == 0) {
    // No arguments turn the dedicated window off; the stored layer number is left as it was.
    context.historyWindowSet = 0;
    return nullptr;
  }
  context.historyWindowSet = 1;
  context.historyWindowLayer = arguments.Int(0);
  // The layer number is stored even when no such layer exists; the rectangle needs all four edges
  // and a present layer.
  if (arguments.Count() < 5) return nullptr;
  if (graphics::GraphicLayer* layer = FindLayer(context, arguments.Int(0)))
    layer->textRect = {arguments.Int(1), arguments.Int(2), arguments.Int(3), arguments.Int(4)};
  return nullptr;
}

script::CommandResultPtr HistorySoundIconSetCommand(script::ScriptContext& context,
                                                    const script::Arguments& arguments) {
  if (arguments.Count() < 3) return nullptr;
  context.historySoundIconLayer = arguments.Int(0);
  context.historySoundIconCharacter = arguments.Int(1);
  context.historySoundIconHoverCharacter = arguments.Int(2);
  context.historySoundIconSet = 1;
  return nullptr;
}

script::CommandResultPtr HistorySoundNumberSetCommand(script::ScriptContext&, const script::Arguments& arguments) {
  core::SystemRecord& record = core::systemRecord;
  // No argument clears the flag, so history mode picks the replay sound's number itself.
  if (arguments.Count() == 0) {
    record.historySoundNumberSet = 0;
    return nullptr;
  }
  record.historySoundNumberSet = 1;
  record.historySoundNumber = arguments.Int(0);
  return nullptr;
}

script::CommandResultPtr HistoryExitToNextCommand(script::ScriptContext&, const script::Arguments& arguments) {
  core::SystemRecord& record = core::systemRecord;
  // Any nonzero flag is stored as 1; with no argument the call only reports the current value.
  if (arguments.Count() >= 1) record.historyExitToNext = arguments.Int(0) != 0 ? 1 : 0;
  return script::CommandResult::MakeInteger(record.historyExitToNext != 0 ? 1 : 0);
}

void BindHistoryCommands() {
  static constexpr script::CommandBinding bindings[] = {
      {"HistoryMode", HistoryModeCommand},
      {"HistoryRecord", HistoryRecordCommand},
      {"HistoryReset", HistoryResetCommand},
      {"HistoryTextColor", HistoryTextColorCommand},
      {"HistoryWindowSet", HistoryWindowSetCommand},
      {"HistorySoundIconSet", HistorySoundIconSetCommand},
      {"HistorySoundNumberSet", HistorySoundNumberSetCommand},
      {"HistoryExitToNext", HistoryExitToNextCommand},
  };
  script::BindFamily(bindings);
}

}  // namespace text
