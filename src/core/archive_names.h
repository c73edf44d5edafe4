// Reading the entry names of an archive index with memory bounded by the bytes the names really use.
//
// Each index record points at a stored name: a range of the file whose text ends at its first zero byte or
// at the end of the range. Ranges may overlap and may be as long as the file, so copying each name on its
// own could take memory of the order of (record count × file size). Here every file byte that belongs to
// some name is read and kept once, and each name is a view into that one copy: the kept bytes never
// exceed the file's size nor the sum of the names' lengths, and the time is linear in them plus the
// sorting of the records.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace core {

// One stored name: a range of the file, already checked to lie inside it.
struct ArchiveNameRange {
  uint64_t offset = 0;
  uint64_t length = 0;  // bytes, counting the terminating zero when the name has one
};

// Reads the names of the ranges from the open file (of fileSize bytes). bytes receives the one copy of the
// name text and names[i] the name of ranges[i]: a view into bytes that stays valid while bytes is neither
// changed nor destroyed (moving the vector keeps it valid). False when the file cannot be read.
[[nodiscard]] bool ReadArchiveNames(platform::File& file, uint64_t fileSize, std::span<const ArchiveNameRange> ranges,
                                    std::vector<char>& bytes, std::vector<std::string_view>& names);

}  // namespace core
