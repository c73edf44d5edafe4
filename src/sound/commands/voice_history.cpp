#include "sound/commands/voice_history.h"

#include <optional>
#include <string>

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

}  // namespace sound
