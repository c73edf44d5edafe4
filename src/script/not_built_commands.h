// The commands whose handlers do not exist yet: one list, so the remaining work is visible in one place.
// A family removes its names from the list when it binds its handlers.
#pragma once

#include <span>
#include <string_view>

#include "script/command_table.h"

namespace script {

// Names of the commands not built yet; each is in the command table.
std::span<const std::string_view> NotBuiltCommandNames();

// The handler those commands share: reports "not built yet: NAME" on standard error and goes on.
CommandResultPtr NotBuiltCommand(ScriptContext& context, const Arguments& arguments);

}  // namespace script
