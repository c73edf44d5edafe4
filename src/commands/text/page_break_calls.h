// Calls from text output into the text history (text/history_ring.h), each a plain, named function. (The
// wait for the player at a full page is commands/text/key_wait.h.)
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace script {
class ScriptContext;
}  // namespace script

namespace text {

// Puts the text of the listed layers into the history as its next entry (RecordHistoryEntry,
// HistoryRing::Record); true.
bool RecordHistoryEntry(script::ScriptContext& context, std::span<const int32_t> layerNumbers);

// The voice names collected for the page being shown (the history ring's pending voice names), and
// putting them back (none clears them).
std::optional<std::string> PendingVoiceNames(script::ScriptContext& context);
void SetPendingVoiceNames(script::ScriptContext& context, std::optional<std::string> names);

}  // namespace text
