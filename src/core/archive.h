// Data archives (".mvc"): the on-disk records, the index of one archive and the reading of its entries,
// and the ten archive slots that FetchFile searches.
//
// An archive is read only. Its layout (little-endian): 16 bytes that are not examined, the index offset
// and the index size in bytes (both unsigned 32-bit), and somewhere in the file the index, a run of
// 20-byte records. Each record names a zero-terminated entry name and a block of plain data elsewhere in
// the file. Every offset and length read from the file is checked against the file's size; records that
// point outside the file are left out of the index. Stored names may overlap and may be as long as the
// file: a loaded index keeps each name byte once and its entries' names are views into that copy, so
// its memory stays a small multiple of the index and name bytes whatever the records say.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

static_assert(std::endian::native == std::endian::little, "archive records are read as little-endian");

// The first 24 bytes of an archive file.
struct ArchiveHeader {
  uint8_t unused[16] = {};
  uint32_t indexOffset = 0;  // bytes from the start of the file
  uint32_t indexSize = 0;    // bytes; the entry count is indexSize / 20, rounded down
};
static_assert(sizeof(ArchiveHeader) == 24);

// One record of the index, as stored.
struct ArchiveIndexRecord {
  uint32_t nameOffset = 0;
  uint32_t nameLength = 0;  // bytes, counting the terminating zero
  uint32_t dataOffset = 0;
  uint32_t dataLength = 0;
  uint32_t reserved = 0;
};
static_assert(sizeof(ArchiveIndexRecord) == 20);

// An entry of a loaded index. Its data lies inside the archive file as it was when the index was read.
struct ArchiveEntry {
  uint32_t dataOffset = 0;
  uint32_t dataSize = 0;
  // Code-page bytes up to the stored name's first zero byte: a view into the archive's nameBytes, valid
  // until the index is loaded again or the archive is destroyed.
  std::string_view name;
};

// True when two entry names are equal with ASCII letters folded to one case. A double-byte character
// of the edition's code page is compared whole and exactly, so its trail byte is never folded as a
// letter (Shift-JIS "ア" and "ツ" differ only by 0x20 in their trail byte).
bool ArchiveNamesEqual(std::string_view a, std::string_view b);

// One archive slot. Starts empty; an empty fileName never opens and never yields an entry.
class DataArchive {
 public:
  DataArchive() = default;
  // An index's names are views into its own nameBytes: a copy would point into the original, a move
  // keeps them valid.
  DataArchive(const DataArchive&) = delete;
  DataArchive& operator=(const DataArchive&) = delete;
  DataArchive(DataArchive&&) = default;
  DataArchive& operator=(DataArchive&&) = default;

  // Reads the header and the index into entries and entryCount. False, with nothing loaded, when the
  // file cannot be opened or its header or index does not lie inside the file.
  [[nodiscard]] bool LoadIndex();
  // Copies the data of the first entry whose name equals name (ArchiveNamesEqual) into bytes, which
  // receives exactly the entry's data. Loads the index on the first call. False, with bytes untouched,
  // when there is no such entry or the archive cannot be opened or read completely.
  [[nodiscard]] bool ReadEntry(std::string_view name, std::vector<uint8_t>& bytes);

  std::vector<ArchiveEntry> entries;  // the loaded index, in file order
  std::vector<char> nameBytes;        // the one copy of the loaded names' text, which entries' names view
  std::string fileName;               // code-page name, relative to the working directory
  bool indexLoaded = false;           // the index was looked for (whether or not the file existed)
  int32_t entryCount = 0;             // entries kept (0 when the file was missing)
  bool useDiscPath = false;           // open discPath instead of fileName
  std::string discPath;               // a disc's mount point followed by fileName, code-page bytes
  std::string indexSource;            // the name the current index was read from; empty when none

 private:
  // The name that reads go to: discPath or fileName.
  const std::string& CurrentPath() const { return useDiscPath ? discPath : fileName; }
};

constexpr int ArchiveSlotCount = 10;

// The archive slots, searched in order. The first ones are named by FetchFile on its first call; the
// others keep an empty name.
extern std::array<DataArchive, ArchiveSlotCount> archives;

}  // namespace core
