// File and directory tests shared by the settings, save and seen-text code, on Windows-style names.
//
// Names are bytes of the edition's code page with "\" or "/" between components, resolved through
// platform/file (letter case ignored where the exact name is missing).
#pragma once

#include <cstdint>
#include <string_view>

namespace core {

// True when at least one match of the name is not a directory. The last component may hold the
// wildcards "*" and "?".
bool FileExists(std::string_view name);

// True when the path (one trailing separator allowed) names a directory; wildcards as in FileExists,
// true when a match is a directory.
bool DirectoryExists(std::string_view path);

// Creates the directory and every missing directory above it. True when the whole path exists as a
// directory afterwards. A leading separator (an absolute path) is skipped in the walk.
[[nodiscard]] bool CreateDirectoryTree(std::string_view path);

// Times of a file in local FILETIME units (100 ns since 1601). Every given out value is set to 0 first;
// false (and zeros) when the file cannot be opened for reading. Null outs are skipped.
bool GetLocalFileTimes(std::string_view name, uint64_t* creation, uint64_t* lastAccess, uint64_t* lastWrite);

}  // namespace core
