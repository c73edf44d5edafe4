// The one list of every command family's binder: the interpreter's own families, those of the commands
// floor (src/commands/) and the save commands. It sits on the top floor, the only one that sees every
// family; the shell installs it as the command table's bindCommandFamilies hook (script/script_hooks.h),
// which the table calls the first time it is used. A family adds one call to its binder here (declared in
// its own header).
#pragma once

namespace shell {

void BindCommandFamilies();

}  // namespace shell
