/*
 * Lays out an archive in memory in one pass: each entry's zero-terminated name and data are
 * appended after a zeroed 24-byte header, their offsets are noted, and then the index of 20-byte
 * records and its place are written. WriteArchive only saves those bytes.
 */
#include "support/archive_writer.h"

#include <cstdio>
#include <cstring>

namespace {

// Overwrites four bytes already in `out`, least significant first; `at + 3` must be inside the
// vector.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> BuildArchive(const ArchiveEntries& entries) {
  // Header bytes stay zero except the index offset at 16 and the index length at 20.
  std::vector<uint8_t> out(24, 0);
  struct Place {
    uint32_t nameOffset, nameLength, dataOffset, dataLength;
  };
  std::vector<Place> places;
  for (const auto& [name, data] : entries) {
    Place place{};
    place.nameOffset = static_cast<uint32_t>(out.size());
    // The length counts the terminating zero. Example: one entry "a" with 3 data bytes puts its
    // name at 24 (length 2), its data at 26 and the index at 29.
    place.nameLength = static_cast<uint32_t>(name.size() + 1);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    place.dataOffset = static_cast<uint32_t>(out.size());
    place.dataLength = static_cast<uint32_t>(data.size());
    out.insert(out.end(), data.begin(), data.end());
    places.push_back(place);
  }
  const auto indexOffset = static_cast<uint32_t>(out.size());
  for (const Place& place : places) {
    AppendU32(out, place.nameOffset);
    AppendU32(out, place.nameLength);
    AppendU32(out, place.dataOffset);
    AppendU32(out, place.dataLength);
    // The fifth field of every record is written as zero.
    AppendU32(out, 0);
  }
  PutU32(out, 16, indexOffset);
  // The byte length of the index, not the entry count: two entries give 40.
  PutU32(out, 20, static_cast<uint32_t>(places.size() * 20));
  return out;
}

bool WriteArchive(const std::string& path, const ArchiveEntries& entries) {
  const std::vector<uint8_t> bytes = BuildArchive(entries);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even when the write fell short, and a failed close also gives false.
  return std::fclose(file) == 0 && written;
}
