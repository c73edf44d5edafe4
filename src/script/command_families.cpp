// Binds the handlers of every command family. Each family adds one call to its binder below (declared in
// its own header) and removes its names from not_built_commands.cpp.
#include "script/command_table.h"

namespace script {

void BindCommandFamilies() {
}

}  // namespace script
