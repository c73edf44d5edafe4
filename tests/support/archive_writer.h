// Builds ".mvc" data archives for tests: a 24-byte header, each entry's zero-terminated name and data,
// and the index of 20-byte records at the end.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Entries in index order: name (code-page bytes, stored with a terminating zero) and data.
using ArchiveEntries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The bytes of an archive holding the entries.
std::vector<uint8_t> BuildArchive(const ArchiveEntries& entries);

// Writes BuildArchive(entries) to path (a plain POSIX path), replacing the file. False when it cannot be
// written.
[[nodiscard]] bool WriteArchive(const std::string& path, const ArchiveEntries& entries);
