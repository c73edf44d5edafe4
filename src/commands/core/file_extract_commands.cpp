/*
 * Script commands that write a named file out through ExtractArchiveFile, either silently or in
 * the ask mode, and that test whether a file exists on disk. Both extract commands share one
 * helper that differs only in the dialog mode it passes. The binder registers all three commands
 * by name and logs any that fail to bind.
 */
#include "commands/core/file_extract_commands.h"

#include <cstdio>

#include "core/file_extract.h"
#include "core/file_utils.h"
#include "window/game_window.h"

namespace core {
namespace {

script::CommandResultPtr Extract(const script::Arguments& arguments, ExtractDialog dialog) {
  if (arguments.Count() < 1) return script::CommandResult::MakeInteger(0);
  const std::string_view name = arguments.Text(0);
  // With one argument the file is written under its own name, so FileExtract("a.bmp") writes
  // a.bmp.
  const std::string_view path = arguments.Count() >= 2 ? arguments.Text(1) : name;
  return script::CommandResult::MakeInteger(ExtractArchiveFile(name, path, dialog, window::gameWindow.window) ? 1 : 0);
}

}  // namespace

script::CommandResultPtr FileExtract(script::ScriptContext&, const script::Arguments& arguments) {
  return Extract(arguments, ExtractDialog::None);
}

script::CommandResultPtr FileExtractDialog(script::ScriptContext&, const script::Arguments& arguments) {
  return Extract(arguments, ExtractDialog::Ask);
}

script::CommandResultPtr FileExistCheck(script::ScriptContext&, const script::Arguments& arguments) {
  if (arguments.Count() < 1) return script::CommandResult::MakeInteger(0);
  return script::CommandResult::MakeInteger(FileExists(arguments.Text(0)) ? 1 : 0);
}

void BindFileExtractCommands() {
  constexpr struct {
    std::string_view name;
    script::CommandHandler handler;
  } commands[] = {
      {"FileExtract", FileExtract},
      {"FileExtractDialog", FileExtractDialog},
      {"FileExistCheck", FileExistCheck},
  };
  for (const auto& command : commands) {
    // A failed binding is reported on stderr and skipped, and the remaining commands are still
    // bound.
    if (!script::BindCommand(command.name, command.handler))
      std::fprintf(stderr, "command table: %.*s could not be bound\n", static_cast<int>(command.name.size()),
                   command.name.data());
  }
}

}  // namespace core
