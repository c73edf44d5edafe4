/*
 * Passes the state image section to the script context's writer and reader, with the file image
 * and header offset unchanged.
 */
#include "save/image_section.h"

#include "script/script_context.h"

namespace save {

bool AppendStateImage(script::ScriptContext& context, std::vector<uint8_t>& file) {
  return context.WriteStateImage(file);
}

bool RestoreStateImage(script::ScriptContext& context, std::span<const uint8_t> file, uint32_t headerOffset,
                       std::string& error) {
  return context.ReadStateImage(file, headerOffset, error);
}

}  // namespace save
