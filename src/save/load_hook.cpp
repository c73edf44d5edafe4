// The interpreter's load of a saved state (script/engine_hooks.h), carried out by the save files.
#include "save/save_file_reader.h"
#include "script/engine_hooks.h"

namespace script {

bool LoadFromSlot(ScriptContext& context, int32_t slot) { return save::LoadFromSlot(slot, context); }

}  // namespace script
