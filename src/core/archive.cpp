#include "core/archive.h"

#include <algorithm>
#include <cstdio>

#include "core/archive_names.h"
#include "platform/byte_fields.h"
#include "platform/codepage.h"
#include "platform/file.h"

namespace core {

std::array<DataArchive, ArchiveSlotCount> archives;

namespace {

uint8_t FoldAscii(uint8_t byte) { return (byte >= 'a' && byte <= 'z') ? static_cast<uint8_t>(byte - 0x20) : byte; }

void LogBadArchive(const std::string& path, const char* what) {
  std::fprintf(stderr, "archive: %s: %s\n", platform::ToUtf8(path).c_str(), what);
}

using platform::RangeInside;

}  // namespace

bool ArchiveNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<uint8_t>(a[i]);
    const auto y = static_cast<uint8_t>(b[i]);
    if (platform::IsLeadByte(x) && i + 1 < a.size()) {
      // Both bytes of a double-byte character must match exactly.
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (FoldAscii(x) != FoldAscii(y)) return false;
  }
  return true;
}

bool DataArchive::LoadIndex() {
  entries.clear();
  nameBytes.clear();
  entryCount = 0;
  indexSource.clear();
  const std::string& path = CurrentPath();
  if (path.empty()) return false;

  platform::File file;
  if (!file.Open(path, platform::File::Mode::Read)) return false;
  const int64_t signedSize = file.Size();
  if (signedSize < 0) return false;
  const auto fileSize = static_cast<uint64_t>(signedSize);

  ArchiveHeader header;
  if (fileSize < sizeof header || !file.Read(&header, sizeof header)) {
    LogBadArchive(path, "header is cut short");
    return false;
  }
  if (!RangeInside(header.indexOffset, header.indexSize, fileSize)) {
    LogBadArchive(path, "index lies outside the file");
    return false;
  }

  // The count is bounded by the file's size, since the whole index lies inside the file.
  const uint64_t count = header.indexSize / sizeof(ArchiveIndexRecord);
  std::vector<ArchiveIndexRecord> records(static_cast<size_t>(count));
  if (count > 0) {
    if (!file.Seek(header.indexOffset) || !file.Read(records.data(), records.size() * sizeof(ArchiveIndexRecord))) {
      LogBadArchive(path, "index cannot be read");
      return false;
    }
  }

  std::vector<ArchiveEntry> loaded;
  std::vector<ArchiveNameRange> nameRanges;
  loaded.reserve(records.size());
  nameRanges.reserve(records.size());
  bool skipped = false;
  for (const ArchiveIndexRecord& record : records) {
    if (!RangeInside(record.nameOffset, record.nameLength, fileSize) ||
        !RangeInside(record.dataOffset, record.dataLength, fileSize)) {
      skipped = true;
      continue;
    }
    loaded.push_back({record.dataOffset, record.dataLength, {}});
    nameRanges.push_back({record.nameOffset, record.nameLength});
  }
  if (skipped) LogBadArchive(path, "entries outside the file were left out");
  records = {};  // no longer needed while the names are read

  std::vector<char> loadedNameBytes;
  std::vector<std::string_view> names;
  if (!ReadArchiveNames(file, fileSize, nameRanges, loadedNameBytes, names)) {
    LogBadArchive(path, "entry names cannot be read");
    return false;
  }
  for (size_t i = 0; i < loaded.size(); ++i) loaded[i].name = names[i];

  // The count fits: each entry takes 20 bytes of a file whose offsets are 32-bit.
  entryCount = static_cast<int32_t>(loaded.size());
  entries = std::move(loaded);
  nameBytes = std::move(loadedNameBytes);  // the views stay valid: the buffer moves with the vector
  indexSource = path;
  return true;
}

bool DataArchive::ReadEntry(std::string_view name, std::vector<uint8_t>& bytes) {
  if (!indexLoaded) {
    (void)LoadIndex();  // a missing archive is simply empty
    indexLoaded = true;
  }
  // A name ends at its first zero byte, as the stored ones do.
  name = name.substr(0, name.find('\0'));
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const ArchiveEntry& entry) { return ArchiveNamesEqual(entry.name, name); });
  if (found == entries.end()) return false;

  platform::File file;
  if (!file.Open(CurrentPath(), platform::File::Mode::Read)) return false;
  // The file may have changed since its index was read: check the range again.
  const int64_t fileSize = file.Size();
  if (fileSize < 0 || !RangeInside(found->dataOffset, found->dataSize, static_cast<uint64_t>(fileSize))) return false;
  std::vector<uint8_t> data(found->dataSize);
  if (!file.Seek(found->dataOffset)) return false;
  if (!data.empty() && !file.Read(data.data(), data.size())) return false;
  bytes = std::move(data);
  return true;
}

}  // namespace core
