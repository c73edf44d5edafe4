#include "text/commands/page_break_calls.h"

namespace text {

// Filled by the history (RecordHistoryEntry).
bool RecordHistoryEntry(script::ScriptContext&, std::span<const int32_t>) { return true; }

// Filled by the history (HistoryRing::pendingVoiceNames).
std::optional<std::string> PendingVoiceNames(script::ScriptContext&) { return std::nullopt; }
void SetPendingVoiceNames(script::ScriptContext&, std::optional<std::string>) {}

}  // namespace text
