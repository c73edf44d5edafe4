// Reading and replacing the program's own data files ("System.dat", "Already.dat").
//
// Opening follows one policy for both files: up to ten attempts 100 ms apart, then the "File Access
// Error" box, whose Retry starts ten new attempts; with noRetry set, or once refused writes are given up
// (core/system_file_writer.h), the first failed open gives up without waiting and without a box. The box
// is shown without the writing of the two files held. A file is replaced whole: the new bytes go to a
// temporary file of its own in the same folder, which is flushed and then renamed over the old one, so a
// failed write never leaves a half-written file behind (platform::ReplaceFileContents).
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

// Replaces the file with the bytes through a temporary beside it and a rename. False when the temporary
// file could not be made (after the retries and the box), a write, the flush, the close or the rename
// failed; the old file is then untouched and the temporary file removed. The caller holds the writing
// when the file is one of the program's own.
[[nodiscard]] bool ReplaceSystemFile(std::string_view name, bool noRetry, std::span<const uint8_t> bytes);

}  // namespace core
