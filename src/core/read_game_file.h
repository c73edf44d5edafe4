// The one way the loaders of scripts, pictures and sounds read a named file: the data archives first
// (FetchFile), then the game folder, with the readers' file-error box while the folder cannot give it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace core {

// What a failed read of the game folder leads to.
enum class MissingFile {
  RetryBox,  // the box below, until the read works or the player gives up
  Silent,    // nothing shown: false at once
};

// The file's bytes from the archives, else from the game folder. A name that is absolute or climbs out of
// the game folder counts as missing there (error ENOENT), so no script can read outside it. The archives
// are searched once; with RetryBox, each failed folder read shows FileErrorBox as a reader (the system's
// error code and text, the error icon, no line break after the comment): Retry reads the folder again,
// Ignore gives false and Abort ends the process. bytes is only written by a successful read.
[[nodiscard]] bool ReadGameFile(std::string_view name, std::vector<uint8_t>& bytes, MissingFile missing);

}  // namespace core
