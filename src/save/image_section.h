// The state image section of a save file: the one place where the slot files call the script context's
// state image writer and reader.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace script {
class ScriptContext;
}  // namespace script

namespace save {

// Appends the context's state image at the end of the file image; offsets inside it are file positions.
[[nodiscard]] bool AppendStateImage(script::ScriptContext& context, std::vector<uint8_t>& file);
// Checks the state image at headerOffset and, only when it is sound, makes it the running state. False,
// with the running state untouched and the reason in error, when it is refused.
[[nodiscard]] bool RestoreStateImage(script::ScriptContext& context, std::span<const uint8_t> file,
                                     uint32_t headerOffset, std::string& error);

}  // namespace save
