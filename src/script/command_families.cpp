// Binds the handlers of every command family. Each family adds one call to its binder below (declared in
// its own header) and removes its names from not_built_commands.cpp.
#include "script/command_table.h"
#include "script/assignment_command.h"
#include "script/control_flow_commands.h"
#include "script/time_commands.h"
#include "script/value_commands.h"
#include "shell/file_extract.h"

namespace script {

void BindCommandFamilies() {
  BindAssignmentCommand();
  BindControlFlowCommands();
  BindValueCommands();
  BindTimeCommands();
  shell::BindFileExtractCommands();
}

}  // namespace script
