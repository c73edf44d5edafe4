// The voices of the page being shown: SoundPlay adds the file name of each voice it starts to the history
// ring's pending voice names (text/history_ring.h), which the page's history entry takes; the first voice
// of a page is told from the ones after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace script {
class ScriptContext;
}  // namespace script

namespace sound {

// True when a voice was added since the page's voices were last taken.
bool HasPendingVoiceNames(script::ScriptContext& context);
// Adds a voice's file name (code-page bytes) after a TAB, or as the first name.
void AppendPendingVoiceName(script::ScriptContext& context, std::string_view name);
// The names as a saved state keeps them (TAB-separated), none when no voice was added; and putting saved
// ones back (none clears them).
std::optional<std::string> PendingVoiceNames(script::ScriptContext& context);
void SetPendingVoiceNames(script::ScriptContext& context, std::optional<std::string> names);

}  // namespace sound
