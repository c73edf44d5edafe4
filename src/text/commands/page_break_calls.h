// Calls from text output into the history, which is built after it. Each is a plain, named function that
// the history fills in when it lands; until then each does the least that keeps the text going: nothing
// is recorded and no voice is pending. (The wait for the player at a full page is text/commands/key_wait.h.)
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace script {
class ScriptContext;
}  // namespace script

namespace text {

// Puts the text of the listed layers into the history as its next entry (RecordHistoryEntry). Filled by
// the history.
bool RecordHistoryEntry(script::ScriptContext& context, std::span<const int32_t> layerNumbers);

// The voice names collected for the page being shown (the history ring's pending voice names), and
// putting them back. Filled by the history.
std::optional<std::string> PendingVoiceNames(script::ScriptContext& context);
void SetPendingVoiceNames(script::ScriptContext& context, std::optional<std::string> names);

}  // namespace text
