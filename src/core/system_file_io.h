// Reading and replacing the program's own data files ("System.dat", "Already.dat").
//
// Opening follows one policy for both files: up to ten attempts 100 ms apart, then the "File Access
// Error" box, whose Retry starts ten new attempts; with noRetry set, the first failed open gives up
// without waiting and without a box. A file is replaced whole: the new bytes go to a temporary file in
// the same folder, which is flushed and then renamed over the old one, so a failed write never leaves
// a half-written file behind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class SystemFileRead {
  Read,     // bytes hold the whole file
  Missing,  // there is no such file
  Failed,   // the file exists but could not be opened or read (the player gave up in the box)
};

// Reads the whole file (code-page name). The reader's box may end the process (Abort).
SystemFileRead ReadSystemFile(std::string_view name, bool noRetry, std::vector<uint8_t>& bytes);

// Replaces the file with the bytes through "<name>.tmp" and a rename. False when the temporary file could
// not be opened (after the retries and the box), a write, the flush, the close or the rename failed; the
// old file is then untouched and the temporary file removed.
[[nodiscard]] bool ReplaceSystemFile(std::string_view name, bool noRetry, std::span<const uint8_t> bytes);

// The temporary name that ReplaceSystemFile writes before the rename.
std::string TemporaryNameOf(std::string_view name);

}  // namespace core
