// Copying an archive entry out to a file of the script's or the player's choice: ExtractArchiveFile and
// the script commands FileExtract, FileExtractDialog and FileExistCheck.
#pragma once

#include <string_view>

#include "script/command_table.h"

namespace shell {

enum class ExtractDialog {
  None,  // write to the destination as given
  Ask    // the player picks the file in the save-file dialog, which starts with the destination
};

// Writes the data of the archive entry name (FetchFile) to a file created anew at destination (a
// code-page name, relative to the working directory unless absolute). False when the archives lack the
// entry (after the "ComponentFile Access Error" box), when the dialog is cancelled or its path is too long,
// or when the file cannot be created or written completely; a partly written file is removed.
[[nodiscard]] bool ExtractArchiveFile(std::string_view name, std::string_view destination, ExtractDialog dialog);

// The commands. FileExtract (name [, path]) and FileExtractDialog (name [, path]): 1 when the file was
// written, else 0; the path defaults to the name itself; without arguments nothing is done and the
// result is 0. FileExistCheck (name): 1 when a file (not a directory) of that name exists on disk; the
// archives are not searched.
script::CommandResultPtr FileExtract(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr FileExtractDialog(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr FileExistCheck(script::ScriptContext& context, const script::Arguments& arguments);

// Binds the three commands into the command table (file_extract_commands.cpp).
void BindFileExtractCommands();

}  // namespace shell
