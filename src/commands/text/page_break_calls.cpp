/*
 * Thin forwarders from text output to the context's history ring: recording a page, and reading or
 * replacing its pending voice names.
 */
#include "commands/text/page_break_calls.h"

#include <utility>

#include "script/script_context.h"

namespace text {

bool RecordHistoryEntry(script::ScriptContext& context, std::span<const int32_t> layerNumbers) {
  return context.historyRing->Record(context.layerManager, layerNumbers);
}

std::optional<std::string> PendingVoiceNames(script::ScriptContext& context) {
  // Returns a copy, and the ring keeps its own names.
  return context.historyRing->pendingVoiceNames;
}

void SetPendingVoiceNames(script::ScriptContext& context, std::optional<std::string> names) {
  context.historyRing->pendingVoiceNames = std::move(names);
}

}  // namespace text
