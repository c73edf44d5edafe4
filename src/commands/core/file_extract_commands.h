// The script commands FileExtract, FileExtractDialog and FileExistCheck.
#pragma once

#include "script/command_table.h"

namespace core {

// FileExtract (name [, path]) and FileExtractDialog (name [, path]): 1 when the file was written, else 0;
// the path defaults to the name itself; without arguments nothing is done and the result is 0.
// FileExistCheck (name): 1 when a file (not a directory) of that name exists on disk; the archives are
// not searched.
script::CommandResultPtr FileExtract(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr FileExtractDialog(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr FileExistCheck(script::ScriptContext& context, const script::Arguments& arguments);

// Binds the three commands into the command table.
void BindFileExtractCommands();

}  // namespace core
