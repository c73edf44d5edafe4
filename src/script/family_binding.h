// Binding a family of commands to their names in the command table.
#pragma once

#include <span>
#include <string_view>

#include "script/command_table.h"

namespace script {

struct CommandBinding {
  std::string_view name;
  CommandHandler handler = nullptr;
};

// Binds every handler; a name that cannot be bound (not in the table, or bound already) is reported on
// standard error and skipped.
void BindFamily(std::span<const CommandBinding> bindings);

}  // namespace script
