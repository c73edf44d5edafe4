// DataArchive: reading the index and the entries of ".mvc" files, including short and hostile ones.
#include "core/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "resources/edition.h"
#include "support/archive_writer.h"
#include "support/temp_folder.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Copies the text's bytes with no terminating zero.
std::vector<uint8_t> Data(std::string_view text) { return {text.begin(), text.end()}; }

using testsupport::TempFolder;

// Writes the value little-endian: 0x01020304 becomes the bytes 04 03 02 01 starting at `at`.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t GetU32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}
// Offset of field (0 name offset, 1 name length, 2 data offset, 3 data length) of index record n.
size_t RecordField(const std::vector<uint8_t>& archive, int record, int field) {
  // The header holds the index offset at byte 16. Records are 20 bytes and fields are 4 bytes, so
  // record 1, field 2 is the index offset plus 28.
  return GetU32(archive, 16) + 20 * static_cast<size_t>(record) + 4 * static_cast<size_t>(field);
}

const ArchiveEntries threeEntries = {
    {"first.txt", Data("one")}, {"second.txt", Data("two two")}, {"third.txt", Data("three")}};

TEST(DataArchiveTest, FindsEntriesByNameIgnoringAsciiCase) {
  // Shift-JIS: "ア" 83 41, "ツ" 83 61, full-width "Ａ" 82 60 and "ａ" 82 81, "背景" 94 77 8C 69.
  const std::string katakanaA = "\x83\x41.bmp";
  const std::string katakanaTsu = "\x83\x61.bmp";
  const std::string fullWidthUpper = "\x82\x60.txt";
  const std::string fullWidthLower = "\x82\x81.txt";
  const std::string background = "\x94\x77\x8C\x69" "a.bmp";
  const ArchiveEntries entries = {
      {"cg\\bg01.bmp", Data("background")},
      {"Image.BMP", Data("image")},
      {"dup.txt", Data("first copy")},
      {"DUP.TXT", Data("second copy")},
      {"empty.dat", {}},
      {katakanaA, Data("katakana a")},
      {fullWidthUpper, Data("full-width A")},
      {background, Data("background kanji")},
  };
  struct Case {
    std::string wanted;
    std::optional<std::string> data;
  };
  const Case cases[] = {
      {"cg\\bg01.bmp", "background"},
      {"CG\\BG01.BMP", "background"},
      {"cg/bg01.bmp", std::nullopt},  // separators are bytes like any other
      {"image.bmp", "image"},
      {"IMAGE.bmp", "image"},
      {"image", std::nullopt},
      {"image.bmp2", std::nullopt},
      {"Dup.Txt", "first copy"},  // the first of two equal names
      {"empty.dat", ""},
      {katakanaA, "katakana a"},
      {katakanaTsu, std::nullopt},  // differs only in a trail byte that looks like a letter
      {fullWidthLower, std::nullopt},
      {fullWidthUpper, "full-width A"},
      {"\x94\x77\x8C\x69" "A.BMP", "background kanji"},
      {std::string("image.bmp\0tail", 14), "image"},  // a name ends at its first zero byte
      {"", std::nullopt},
      {"missing.txt", std::nullopt},
  };
  // The whole table is written once; each lookup then reads from this one archive.
  TempFolder folder;
  ASSERT_TRUE(WriteArchive(folder.File("data01.mvc"), entries));
  DataArchive archive;
  archive.fileName = folder.File("data01.mvc");
  for (const Case& c : cases) {
    // The buffer starts filled, so a failed lookup can be shown to leave it unchanged.
    std::vector<uint8_t> bytes = Data("untouched");
    const bool found = archive.ReadEntry(c.wanted, bytes);
    ASSERT_EQ(found, c.data.has_value()) << "name " << c.wanted;
    if (c.data) EXPECT_EQ(bytes, Data(*c.data)) << "name " << c.wanted;
    else EXPECT_EQ(bytes, Data("untouched")) << "name " << c.wanted;
  }
  // Both "dup.txt" and "DUP.TXT" count, so duplicate names are kept as separate entries rather
  // than merged.
  EXPECT_EQ(archive.entryCount, static_cast<int32_t>(entries.size()));
}

TEST(DataArchiveTest, NamesCompareDoubleByteCharactersWholeInEitherEdition) {
  struct Case {
    resources::Edition edition;
    std::string a, b;
    bool equal;
  };
  // Each edition has its own set of lead bytes. A byte counts as a lead byte only in an edition
  // that has it, and the byte after a lead byte is compared exactly.
  const Case cases[] = {
      {resources::Edition::Japanese, "abc", "ABC", true},
      {resources::Edition::Japanese, "abc", "abd", false},
      {resources::Edition::Japanese, "abc", "abcd", false},
      {resources::Edition::Japanese, "[x]", "{x}", false},  // only letters fold
      {resources::Edition::Japanese, "\x83\x41", "\x83\x61", false},
      {resources::Edition::Japanese, "\x83\x41z", "\x83\x41Z", true},
      {resources::Edition::Chinese, "\xB0\x61", "\xB0\x41", false},
      {resources::Edition::Chinese, "\xB0\xA1x", "\xB0\xA1X", true},
      // 0xB0 is no lead byte in Shift-JIS: the following letter folds there.
      {resources::Edition::Japanese, "\xB0\x61", "\xB0\x41", true},
  };
  for (const Case& c : cases) {
    // The edition is global; selecting it changes how every later comparison splits bytes into
    // characters.
    resources::SelectEdition(c.edition);
    EXPECT_EQ(ArchiveNamesEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
  // Japanese is restored because main selects it, and later tests rely on that.
  resources::SelectEdition(resources::Edition::Japanese);
}

// One malformed archive: a change to the bytes of threeEntries and what is left readable.
struct HostileCase {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> change;
  bool indexLoads;
  std::vector<std::string> readable;  // names still found (each with its own data)
};

// The header is 24 bytes, with the index offset at 16 and the index size in bytes at 20. A damaged
// record loses only its own entry; damage to the header or the index bounds loses all of them.
TEST(DataArchiveTest, MalformedArchivesNeverReadOutsideTheFile) {
  const HostileCase cases[] = {
      {"unchanged", [](auto&) {}, true, {"first.txt", "second.txt", "third.txt"}},
      {"empty file", [](auto& a) { a.clear(); }, false, {}},
      {"header cut short", [](auto& a) { a.resize(23); }, false, {}},
      {"header only, empty index",
       [](auto& a) {
         // A header-only file whose index starts at its end with size 0 loads, and it has no
         // entries.
         a.resize(24);
         PutU32(a, 16, 24);
         PutU32(a, 20, 0);
       },
       true, {}},
      {"index cut short by the end of the file", [](auto& a) { a.pop_back(); }, false, {}},
      {"index offset past the end", [](auto& a) { PutU32(a, 16, static_cast<uint32_t>(a.size()) + 1); }, false, {}},
      {"index offset and size wrap around 32 bits",
       [](auto& a) {
         // 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits and would look inside the file, so the end
         // must be checked without wrapping.
         PutU32(a, 16, 0xFFFFFFF0u);
         PutU32(a, 20, 0x20u);
       },
       false, {}},
      {"huge entry count", [](auto& a) { PutU32(a, 20, 0xFFFFFFFFu); }, false, {}},
      {"index size not a multiple of 20: the last partial record is ignored",
       [](auto& a) { PutU32(a, 20, 2 * 20 + 19); }, true, {"first.txt", "second.txt"}},
      {"name offset past the end",
       [](auto& a) { PutU32(a, RecordField(a, 0, 0), static_cast<uint32_t>(a.size())); }, true,
       {"second.txt", "third.txt"}},
      {"name length past the end", [](auto& a) { PutU32(a, RecordField(a, 1, 1), 0xFFFFFFFFu); }, true,
       {"first.txt", "third.txt"}},
      {"name offset plus length wraps around",
       [](auto& a) {
         // 0xFFFFFFFF + 2 wraps to 1, so record 1 would otherwise appear to have a short name near
         // the start.
         PutU32(a, RecordField(a, 1, 0), 0xFFFFFFFFu);
         PutU32(a, RecordField(a, 1, 1), 2);
       },
       true, {"first.txt", "third.txt"}},
      {"data length past the end", [](auto& a) { PutU32(a, RecordField(a, 2, 3), static_cast<uint32_t>(a.size())); },
       true, {"first.txt", "second.txt"}},
      {"data offset plus length wraps around",
       [](auto& a) {
         // Record 0's data end wraps to 0x10 in the same way and must be rejected.
         PutU32(a, RecordField(a, 0, 2), 0xFFFFFFF0u);
         PutU32(a, RecordField(a, 0, 3), 0x20u);
       },
       true, {"second.txt", "third.txt"}},
  };
  TempFolder folder;
  for (const HostileCase& c : cases) {
    std::vector<uint8_t> bytes = BuildArchive(threeEntries);
    c.change(bytes);
    folder.Write("hostile.mvc", bytes);
    DataArchive archive;
    archive.fileName = folder.File("hostile.mvc");
    EXPECT_EQ(archive.LoadIndex(), c.indexLoads) << c.what;
    // The count must match the vector even when loading fails, so nothing indexes past the entries
    // kept.
    EXPECT_EQ(archive.entryCount, static_cast<int32_t>(archive.entries.size())) << c.what;
    // Marking the index loaded stops ReadEntry from loading it again, so each lookup uses exactly
    // what LoadIndex left, which is nothing after a failed load.
    archive.indexLoaded = true;
    for (const auto& [name, data] : threeEntries) {
      const bool expected = std::find(c.readable.begin(), c.readable.end(), name) != c.readable.end();
      std::vector<uint8_t> read;
      ASSERT_EQ(archive.ReadEntry(name, read), expected) << c.what << ": " << name;
      if (expected) EXPECT_EQ(read, data) << c.what << ": " << name;
    }
  }
}

TEST(DataArchiveTest, StoredNamesEndAtTheirFirstZeroOrTheirLength) {
  struct Case {
    const char* what;
    // Counted from the start of "first.txt"; a length of 14 runs 4 bytes past its zero.
    uint32_t nameLength;  // of the stored "first.txt" plus its zero (10 bytes)
    std::string lookup;
  };
  // A length of 0 makes an empty name, and the empty lookup finds it here; in the first test no
  // empty name is stored, so "" finds nothing.
  const Case cases[] = {
      {"length counting the zero", 10, "first.txt"},
      {"length without the zero", 9, "first.txt"},
      {"shorter length cuts the name", 5, "first"},
      {"length running into the data: the name still ends at the zero", 14, "first.txt"},
      {"length 0 gives an empty name", 0, ""},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = BuildArchive(threeEntries);
    // Only record 0's name length changes; its offset and its data stay where BuildArchive put
    // them.
    PutU32(bytes, RecordField(bytes, 0, 1), c.nameLength);
    folder.Write("names.mvc", bytes);
    DataArchive archive;
    archive.fileName = folder.File("names.mvc");
    std::vector<uint8_t> read;
    ASSERT_TRUE(archive.ReadEntry(c.lookup, read)) << c.what;
    EXPECT_EQ(read, Data("one")) << c.what;
  }
}

TEST(DataArchiveTest, NameWithoutZeroUpToTheEndOfTheFile) {
  // The last stored byte of the file is the end of a name that has no terminating zero.
  std::vector<uint8_t> bytes = BuildArchive({{"a", Data("x")}});
  // The old file size becomes the offset of "tail", so the name's four bytes are the last bytes of
  // the file and no zero follows them.
  const auto tailOffset = static_cast<uint32_t>(bytes.size());
  bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});
  PutU32(bytes, RecordField(bytes, 0, 0), tailOffset);
  PutU32(bytes, RecordField(bytes, 0, 1), 4);
  TempFolder folder;
  folder.Write("tail.mvc", bytes);
  DataArchive archive;
  archive.fileName = folder.File("tail.mvc");
  std::vector<uint8_t> read;
  // The uppercase lookup also checks that the tail name folds like any other.
  ASSERT_TRUE(archive.ReadEntry("TAIL", read));
  EXPECT_EQ(read, Data("x"));
}

// An archive of one stored region (after the 24-byte header) and an index of records pointing into it:
// {name offset, name length, data offset, data length}, offsets counted from the start of the region.
std::vector<uint8_t> ArchiveOverRegion(const std::string& region, const std::vector<std::array<uint32_t, 4>>& records) {
  // The header is left zero apart from the two index fields set below.
  std::vector<uint8_t> bytes(24);
  bytes.insert(bytes.end(), region.begin(), region.end());
  // The index starts right after the region, so its offset is the header plus the region.
  PutU32(bytes, 16, static_cast<uint32_t>(bytes.size()));
  PutU32(bytes, 20, static_cast<uint32_t>(20 * records.size()));
  for (const auto& record : records) {
    const size_t at = bytes.size();
    bytes.resize(at + 20);
    // Adding 24 turns region offsets into file offsets.
    PutU32(bytes, at, record[0] + 24);
    PutU32(bytes, at + 4, record[1]);
    PutU32(bytes, at + 8, record[2] + 24);
    PutU32(bytes, at + 12, record[3]);
  }
  return bytes;
}

TEST(DataArchiveTest, NamesThatOverlapAreKeptOnce) {
  // Many records over one long run without a zero byte: each name reaches to the end of the run. Copied
  // one by one they would take records × run bytes; kept once they take the run.
  constexpr uint32_t runLength = 64 * 1024;
  constexpr uint32_t recordCount = 3000;
  std::string run(runLength, 'A');
  run.replace(runLength - 4, 4, "DATA");
  std::vector<std::array<uint32_t, 4>> records;
  // Record i's name runs from byte i to the end of the run: (runLength − 4 − i) 'A's and then
  // "DATA". Its data is the last 4 bytes of the run.
  for (uint32_t i = 0; i < recordCount; ++i) records.push_back({i, runLength - i, runLength - 4, 4});

  // Short names inside one zero-terminated text, and a stored length that runs far past the zero.
  const std::string text = std::string("abcdef\0one", 10) + std::string(1000, 'x');
  // Over "abcdef\0one…", records 0 to 4 give the names "abcdef", "cdef", "ef" (the zero cuts the
  // 1006-byte length), "" (byte 6 is the zero) and "de" (cut by its length). All of them read the
  // data "one" at offset 7.
  const std::vector<std::array<uint32_t, 4>> textRecords = {
      {0, 7, 7, 3}, {2, 5, 7, 3}, {4, 1006, 7, 3}, {6, 1, 7, 3}, {3, 2, 7, 3}};

  struct Case {
    const char* what;
    std::vector<uint8_t> archive;
    std::vector<std::pair<std::string, std::optional<std::string>>> lookups;
    size_t entryCount;
    size_t nameBytesAtMost;
  };
  // The first lookup has runLength − 7 letters and matches record 3 through case folding. The
  // second matches record 2999, the last one. The third would be record 3000, which does not
  // exist. "DATA" would need record runLength − 4.
  const Case cases[] = {
      {"names over one long run",
       ArchiveOverRegion(run, records),
       {{std::string(runLength - 7, 'a') + "DATA", "DATA"},
        {std::string(runLength - recordCount + 1 - 4, 'A') + "DATA", "DATA"},
        {std::string(runLength - recordCount - 4, 'A') + "DATA", std::nullopt},
        {"DATA", std::nullopt}},
       recordCount, runLength},
      {"names inside one text",
       ArchiveOverRegion(text, textRecords),
       {{"ABCDEF", "one"}, {"cdef", "one"}, {"ef", "one"}, {"", "one"}, {"de", "one"}, {"f", std::nullopt}},
       textRecords.size(), 6},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    folder.Write("overlap.mvc", c.archive);
    DataArchive archive;
    archive.fileName = folder.File("overlap.mvc");
    ASSERT_TRUE(archive.LoadIndex()) << c.what;
    archive.indexLoaded = true;
    EXPECT_EQ(archive.entryCount, static_cast<int32_t>(c.entryCount)) << c.what;
    // The first case caps the name bytes at one run (64 KiB) instead of about 3000 × 64 KiB. In
    // the second case every name fits inside the six bytes "abcdef".
    EXPECT_LE(archive.nameBytes.size(), c.nameBytesAtMost) << c.what;
    for (const auto& [name, data] : c.lookups) {
      std::vector<uint8_t> read;
      // The message gives the name's size, not the name, because a name can be 64 KiB long.
      ASSERT_EQ(archive.ReadEntry(name, read), data.has_value()) << c.what << ": name of " << name.size() << " bytes";
      if (data) EXPECT_EQ(read, Data(*data)) << c.what;
    }
  }
}

TEST(DataArchiveTest, MissingArchiveIsEmptyAndNotLookedForAgain) {
  TempFolder folder;
  DataArchive archive;
  archive.fileName = folder.File("data01.mvc");
  std::vector<uint8_t> read = Data("untouched");
  EXPECT_FALSE(archive.ReadEntry("first.txt", read));
  // A missing file still counts as a loaded index with no entries.
  EXPECT_TRUE(archive.indexLoaded);
  EXPECT_EQ(archive.entryCount, 0);
  EXPECT_EQ(read, Data("untouched"));

  // The archive written afterwards is not found, because the index is not looked for again.
  ASSERT_TRUE(WriteArchive(folder.File("data01.mvc"), threeEntries));
  EXPECT_FALSE(archive.ReadEntry("first.txt", read));
}

TEST(DataArchiveTest, EmptyFileNameNeverOpens) {
  DataArchive archive;
  std::vector<uint8_t> read;
  // A default DataArchive has an empty file name, so loading fails and every lookup fails,
  // including "".
  EXPECT_FALSE(archive.LoadIndex());
  EXPECT_FALSE(archive.ReadEntry("", read));
  EXPECT_FALSE(archive.ReadEntry("anything", read));
}

TEST(DataArchiveTest, ArchiveChangedAfterItsIndexWasLoaded) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> change;
    bool secondReadable;
  };
  const Case cases[] = {
      {"removed", [](const std::string& path) { fs::remove(path); }, false},
      {"cut short in the middle of the data",
       [](const std::string& path) {
         const std::vector<uint8_t> bytes = BuildArchive(threeEntries);
         // "two two" is 7 bytes, so cutting 3 bytes into it leaves the entry incomplete. The read
         // fails and the output stays untouched.
         fs::resize_file(path, GetU32(bytes, RecordField(bytes, 1, 2)) + 3);
       },
       false},
      {"cut just after the data", [](const std::string& path) {
         const std::vector<uint8_t> bytes = BuildArchive(threeEntries);
         // Cutting right after the 7 bytes keeps the entry whole. The index loaded by the first
         // read is not read again, so the second entry is still found.
         fs::resize_file(path, GetU32(bytes, RecordField(bytes, 1, 2)) + 7);
       },
       true},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.File("changing.mvc");
    ASSERT_TRUE(WriteArchive(path, threeEntries));
    DataArchive archive;
    archive.fileName = path;
    std::vector<uint8_t> read;
    // This first read loads the index before the file changes.
    ASSERT_TRUE(archive.ReadEntry("first.txt", read)) << c.what;
    c.change(path);
    read = Data("untouched");
    EXPECT_EQ(archive.ReadEntry("second.txt", read), c.secondReadable) << c.what;
    EXPECT_EQ(read, c.secondReadable ? Data("two two") : Data("untouched")) << c.what;
  }
}

}  // namespace
}  // namespace core
