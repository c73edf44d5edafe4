// Copying an archive entry out to a file of the script's or the player's choice. The script commands
// that call it are in commands/core/file_extract_commands.h.
#pragma once

#include <string_view>

#include "platform/window.h"

namespace core {

enum class ExtractDialog {
  None,  // write to the destination as given
  Ask    // the player picks the file in the save-file dialog, which starts with the destination
};

// Writes the data of the archive entry name (FetchFile) to a file created anew at destination (a
// code-page name, relative to the working directory unless absolute). False when the archives lack the
// entry (after the "ComponentFile Access Error" box), when the dialog is cancelled or its path is too long,
// or when the file cannot be created or written completely; a partly written file is removed. The dialog
// is run by dialogOwner's window (the game window) on the UI thread; with no owner it runs on the calling
// thread.
[[nodiscard]] bool ExtractArchiveFile(std::string_view name, std::string_view destination, ExtractDialog dialog,
                                      platform::WindowHandle dialogOwner);

}  // namespace core
