// Stand-in for the state image until its records land: saves carry an empty state image and every load
// is refused. Removed when the state image writer and reader are in place.
#include "script/script_context.h"

namespace script {

bool ScriptContext::WriteStateImage(std::vector<std::uint8_t>&) { return true; }

bool ScriptContext::ReadStateImage(std::span<const std::uint8_t>, std::uint32_t, std::string& error) {
  error = "the state image cannot be read yet";
  return false;
}

}  // namespace script
