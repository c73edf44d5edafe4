// The save operations that the key wait and the choice engine call (text/commands/save_calls.h), as they
// stand until the save files are written: nothing is saved, and each says so with false.
#include "text/commands/save_calls.h"

namespace save {

bool SaveToSlot(int32_t, script::ScriptContext&) { return false; }
bool SaveToNamedFile(std::string_view, script::ScriptContext&, std::optional<std::string_view>) { return false; }

}  // namespace save
