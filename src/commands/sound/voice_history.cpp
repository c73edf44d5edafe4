/*
 * Thin accessors for the pending voice names kept in context.historyRing: checking, appending,
 * reading and replacing. Each one dereferences that pointer without a check, and the read returns
 * a copy of the optional string.
 */
#include "commands/sound/voice_history.h"

#include <utility>

#include "script/script_context.h"

namespace sound {

bool HasPendingVoiceNames(script::ScriptContext& context) {
  return context.historyRing->pendingVoiceNames.has_value();
}

void AppendPendingVoiceName(script::ScriptContext& context, std::string_view name) {
  context.historyRing->AppendPendingVoiceName(name);
}

std::optional<std::string> PendingVoiceNames(script::ScriptContext& context) {
  return context.historyRing->pendingVoiceNames;
}

void SetPendingVoiceNames(script::ScriptContext& context, std::optional<std::string> names) {
  context.historyRing->pendingVoiceNames = std::move(names);
}

}  // namespace sound
