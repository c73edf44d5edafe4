#include "sound/commands/voice_history.h"

#include <optional>
#include <string>
#include <utility>

namespace sound {
namespace {
// Stand-in for the history ring's pending voice names until the history keeps them.
std::optional<std::string> standInVoiceNames;
}  // namespace

// Filled by the history (HistoryRing::pendingVoiceNames).
bool HasPendingVoiceNames(script::ScriptContext&) { return standInVoiceNames.has_value(); }

// Filled by the history (HistoryRing::pendingVoiceNames).
void AppendPendingVoiceName(script::ScriptContext&, std::string_view name) {
  if (!standInVoiceNames.has_value()) {
    standInVoiceNames = std::string(name);
    return;
  }
  standInVoiceNames->push_back('\t');
  standInVoiceNames->append(name);
}

// Filled by the history (HistoryRing::pendingVoiceNames).
std::optional<std::string> PendingVoiceNames(script::ScriptContext&) { return standInVoiceNames; }

// Filled by the history (HistoryRing::pendingVoiceNames).
void SetPendingVoiceNames(script::ScriptContext&, std::optional<std::string> names) {
  standInVoiceNames = std::move(names);
}

}  // namespace sound
