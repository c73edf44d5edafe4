// The seen-text store: block lookup, "Already.dat" layout and round trip, and hostile index entries.
#include "core/seen_text_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "support/file_size_limit.h"
#include "support/folder_names.h"
#include "unit/core/temp_work_folder.h"

namespace {

// Tests the store of seen-text marks: blocks kept per name and size, the Already.dat file written
// by Save and read by Load, and how LoadImage copes with damaged indexes. MakeImage builds the
// expected file by hand. It writes a 20-byte header holding the magic, the entry count at offset
// 12 and the index offset at 16. Each entry's name follows with two zero bytes, then its data, and
// the file ends with one 16-byte index entry per block. Tests that touch disk run in a
// TempWorkFolder; the rest pass images to LoadImage and BuildImage directly.
void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  std::memcpy(bytes.data() + offset, &value, 4);
}

std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// An image built by hand: header, then the given blocks' names and data, then the index.
struct ImageEntry {
  std::string name;
  std::string data;
};
std::vector<uint8_t> MakeImage(const std::vector<ImageEntry>& entries) {
  // Giving the string_view a length of 20 keeps the trailing zeros, which a plain literal would
  // cut off at the first zero.
  std::vector<uint8_t> image = Bytes(std::string_view("MVALREADY01\0\0\0\0\0\0\0\0\0", 20));
  std::vector<uint32_t> index;
  for (const ImageEntry& entry : entries) {
    // Each index entry is four words: the name offset, the name length including both zeros, the
    // data length and the data offset.
    index.push_back(static_cast<uint32_t>(image.size()));
    index.push_back(static_cast<uint32_t>(entry.name.size() + 2));
    image.insert(image.end(), entry.name.begin(), entry.name.end());
    image.push_back(0);
    image.push_back(0);
    index.push_back(static_cast<uint32_t>(entry.data.size()));
    index.push_back(static_cast<uint32_t>(image.size()));
    image.insert(image.end(), entry.data.begin(), entry.data.end());
  }
  // The count and the index offset are filled in after the body is laid out, since the index
  // starts where the data ends.
  PutU32(image, 12, static_cast<uint32_t>(entries.size()));
  PutU32(image, 16, static_cast<uint32_t>(image.size()));
  for (uint32_t value : index) {
    image.resize(image.size() + 4);
    PutU32(image, image.size() - 4, value);
  }
  return image;
}

std::string Data(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

TEST(SeenTextStoreTest, BlocksAreFoundByNameIgnoringCaseAndBySize) {
  core::SeenTextStore store;
  // A fresh block is all zeros; setting byte 3 lets the lookups below show which block they
  // return.
  uint8_t* lower = store.GetBlock("start.mvs", 8);
  lower[3] = 1;
  EXPECT_EQ(store.GetBlock("START.MVS", 8), lower);
  uint8_t* resized = store.GetBlock("start.mvs", 9);  // a new version of the script
  EXPECT_NE(resized, lower);
  // The new size gets its own zeroed block instead of resizing the old one.
  EXPECT_EQ(Data(resized, 9), std::string(9, '\0'));
  EXPECT_EQ(lower[3], 1) << "the old block stays";
  EXPECT_NE(store.GetBlock("other.mvs", 8), lower);
}

TEST(SeenTextStoreTest, BlocksNeverMove) {
  core::SeenTextStore store;
  uint8_t* first = store.GetBlock("a", 4);
  first[0] = 7;
  // 2000 further blocks are enough to make any growing container reallocate, which the first
  // pointer must survive.
  for (int i = 0; i < 2000; ++i) store.GetBlock("b" + std::to_string(i), 4);
  first[1] = 8;  // still writable (the sanitizer catches a moved block)
  EXPECT_EQ(store.GetBlock("A", 4), first);
  EXPECT_EQ(first[0], 7);
}

TEST(SeenTextStoreTest, FileHoldsNamesDataAndIndex) {
  TempWorkFolder folder;
  core::SeenTextStore store;
  std::memcpy(store.GetBlock("ab", 3), "\1\0\1", 3);
  store.GetBlock("", 5);         // no name: not written
  store.GetBlock("empty", 0);    // no data: not written
  std::memcpy(store.GetBlock(".SELECT:1", 2), "\1\1", 2);
  ASSERT_TRUE(store.Save());
  // Blocks appear in the file in the order they were first requested. A block with no name or no
  // data leaves no entry.
  EXPECT_EQ(folder.Read("Already.dat"), MakeImage({{"ab", std::string("\1\0\1", 3)}, {".SELECT:1", "\1\1"}}));
  EXPECT_EQ(testsupport::NamesIn("."), std::set<std::string>{"Already.dat"}) << "no temporary is left";

  core::SeenTextStore reader;
  ASSERT_TRUE(reader.Load());
  // The reader also finds blocks by a name in another letter case.
  EXPECT_EQ(Data(reader.GetBlock("AB", 3), 3), std::string("\1\0\1", 3));
  EXPECT_EQ(Data(reader.GetBlock(".select:1", 2), 2), "\1\1");
}

TEST(SeenTextStoreTest, FileGoesIntoTheDirectory) {
  TempWorkFolder folder;
  std::filesystem::create_directory("saves");
  core::SeenTextStore store;
  // A directory ending in a backslash is accepted, and the file ends up in saves/.
  store.directory = "saves\\";
  store.GetBlock("a", 1)[0] = 1;
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(folder.Exists("saves/Already.dat"));
}

TEST(SeenTextStoreTest, EmptyStoreLeavesTheFileAlone) {
  TempWorkFolder folder;
  core::SeenTextStore empty;
  // With no blocks, Save succeeds without touching disk: no file is made, and an existing file
  // keeps its content.
  EXPECT_TRUE(empty.Save());
  EXPECT_FALSE(folder.Exists("Already.dat"));
  folder.Write("Already.dat", "keep me");
  EXPECT_TRUE(empty.Save());
  EXPECT_EQ(folder.Read("Already.dat"), Bytes("keep me"));
}

TEST(SeenTextStoreTest, LoadReadsOnlyIntoAnEmptyStore) {
  TempWorkFolder folder;
  folder.Write("Already.dat", MakeImage({{"a", "\1"}}));
  core::SeenTextStore store;
  uint8_t* mine = store.GetBlock("a", 1);
  // Load still succeeds, but the block made beforehand keeps its zero, so nothing from the file
  // goes into a store that already has blocks.
  EXPECT_TRUE(store.Load());
  EXPECT_EQ(mine[0], 0);
}

TEST(SeenTextStoreTest, FailedWriteKeepsThePreviousFile) {
  TempWorkFolder folder;
  const std::vector<uint8_t> previous = MakeImage({{"a", "\1"}});
  folder.Write("Already.dat", previous);
  core::SeenTextStore store;
  store.noRetry = 1;
  store.GetBlock("b", 4);
  {
    // While the limit lives, files may not grow past 8 bytes, less than the 20-byte header, so
    // Save fails.
    const testsupport::FileSizeLimit limit(8);
    EXPECT_FALSE(store.Save());
  }
  // The failed save leaves the old Already.dat byte for byte and removes its temporary.
  EXPECT_EQ(folder.Read("Already.dat"), previous);
  EXPECT_EQ(testsupport::NamesIn("."), std::set<std::string>{"Already.dat"}) << "no temporary is left";
}

TEST(SeenTextStoreTest, SaveWritesOnlyWhatChangedSinceTheLastWrite) {
  TempWorkFolder folder;
  core::SeenTextStore store;
  store.noRetry = 1;
  uint8_t* const marks = store.GetBlock("a", 2);
  // Marks are set through SetMark, and the checks below expect Save to notice them.
  store.SetMark(marks, 0, 1);
  ASSERT_TRUE(store.Save());
  const std::vector<uint8_t> first = folder.Read("Already.dat");

  // Nothing new: the file is not written again.
  folder.Write("Already.dat", "untouched");
  EXPECT_TRUE(store.Save());
  // The marker text surviving shows that this Save skipped the write and still reported success.
  EXPECT_EQ(folder.Read("Already.dat"), Bytes("untouched"));

  // A mark set since: written. A failed write is tried again by the next save.
  store.SetMark(marks, 1, 1);
  {
    const testsupport::FileSizeLimit limit(8);
    EXPECT_FALSE(store.Save());
  }
  // The change from the failed save is still pending, so this save writes it.
  ASSERT_TRUE(store.Save());
  core::SeenTextStore reader;
  ASSERT_TRUE(reader.Load());
  EXPECT_EQ(Data(reader.GetBlock("a", 2), 2), std::string("\1\1", 2));

  // A block added since: written.
  store.GetBlock("b", 3);
  // first is put back, so a larger file can only come from the new block b, which has no marks
  // set.
  folder.Write("Already.dat", first);
  ASSERT_TRUE(store.Save());
  EXPECT_GT(folder.Read("Already.dat").size(), first.size());
}

TEST(SeenTextStoreTest, SaveWhileBlocksAreAdded) {
  TempWorkFolder folder;
  core::SeenTextStore store;
  // The engine thread marks code words of one script again and again, and loads new scripts, while the
  // UI thread saves: the mark bytes are written as the instruction loop writes them.
  uint8_t* const running = store.GetBlock("running", 4096);
  // The engine thread adds 3000 blocks and marks running at 64 spots per round while the main
  // thread saves. Every save must succeed, and after the join one last save must carry everything.
  std::thread engine([&] {
    for (int i = 0; i < 3000; ++i) {
      store.SetMark(store.GetBlock("script" + std::to_string(i), 16), i % 16, 1);
      for (int k = 0; k < 4096; k += 64) store.SetMark(running, (k + i) % 4096, 1);
    }
  });
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(store.Save());
  engine.join();
  ASSERT_TRUE(store.Save());
  core::SeenTextStore reader;
  ASSERT_TRUE(reader.Load());
  // 2999 % 16 is 7, the spot marked in the last round.
  EXPECT_EQ(reader.GetBlock("script2999", 16)[2999 % 16], 1);
  // Offset 4095 is marked when i is 63 and k is 4032.
  EXPECT_EQ(reader.GetBlock("running", 4096)[4095], 1);
}

TEST(SeenTextStoreTest, ImagesThatLoadAndImagesThatDoNot) {
  const std::vector<uint8_t> good = MakeImage({{"a", "\1\2"}, {"b", "\3"}});
  // Entry b starts 16 bytes into the index, so index + 16 plus 0, 4, 8 and 12 reach its name
  // offset, name length, data length and data offset.
  const size_t index = good.size() - 32;  // two 16-byte entries
  using Mutation = std::function<void(std::vector<uint8_t>&)>;
  using Check = std::function<void(core::SeenTextStore&)>;
  struct Case {
    const char* name;
    Mutation mutate;
    bool loads;
    Check check;
  };
  const auto hasA = [](core::SeenTextStore& s) { EXPECT_EQ(Data(s.GetBlock("a", 2), 2), "\1\2"); };
  const auto hasB = [](core::SeenTextStore& s) { EXPECT_EQ(Data(s.GetBlock("b", 1), 1), "\3"); };
  const auto noB = [](core::SeenTextStore& s) { EXPECT_EQ(Data(s.GetBlock("b", 1), 1), std::string(1, '\0')); };
  // Only the header faults (empty, too short, foreign magic) make the load fail. Every bad count
  // or index entry still loads: the entries that cannot be read are skipped and the good ones
  // kept, as the "count huge" and "name past the end" rows show. A null check only asks for the
  // load result.
  const Case cases[] = {
      {"good", [](auto&) {}, true, [&](auto& s) { hasA(s); hasB(s); }},
      {"empty", [](auto& b) { b.clear(); }, false, nullptr},
      {"shorter than the header", [](auto& b) { b.resize(19); }, false, nullptr},
      {"foreign magic", [](auto& b) { b[10] = '2'; }, false, nullptr},
      {"count 0", [](auto& b) { PutU32(b, 12, 0); }, true, noB},
      {"negative count", [](auto& b) { PutU32(b, 12, 0x80000000u); }, true, noB},
      {"count huge", [](auto& b) { PutU32(b, 12, 0x7FFFFFFFu); }, true, hasB},
      {"index past the end", [](auto& b) { PutU32(b, 16, 0xFFFFFFF0u); }, true, noB},
      {"name past the end", [&](auto& b) { PutU32(b, index + 16, 0xFFFFFFF0u); }, true, [&](auto& s) { hasA(s); noB(s); }},
      {"data past the end", [&](auto& b) { PutU32(b, index + 16 + 12, 0xFFFFFFFFu); }, true, noB},
      {"data length huge", [&](auto& b) { PutU32(b, index + 16 + 8, 0x7FFFFFFFu); }, true, noB},
      {"name length 0", [&](auto& b) { PutU32(b, index + 16 + 4, 0); }, true, noB},
      {"name length running past the end", [&](auto& b) { PutU32(b, index + 16 + 4, 0xFFFFFFFFu); }, true,
       nullptr},
      {"name without its zero at the end", [&](auto& b) {
         PutU32(b, index + 16, static_cast<uint32_t>(b.size() - 1));
         PutU32(b, index + 16 + 4, 10);
       }, true, nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<uint8_t> bytes = good;
    test.mutate(bytes);
    core::SeenTextStore store;
    EXPECT_EQ(store.LoadImage(bytes), test.loads);
    if (test.check) test.check(store);
  }
}

TEST(SeenTextStoreTest, EntriesOfTheSameBlockMergeAndTheLaterWins) {
  core::SeenTextStore store;
  // "a" and "A" name the same block of the same size, so the second entry's bytes replace the
  // first's.
  ASSERT_TRUE(store.LoadImage(MakeImage({{"a", std::string("\1\0", 2)}, {"A", std::string("\0\2", 2)}})));
  EXPECT_EQ(Data(store.GetBlock("a", 2), 2), std::string("\0\2", 2));
  std::vector<uint8_t> image;
  ASSERT_TRUE(store.BuildImage(image));
  EXPECT_EQ(image, MakeImage({{"a", std::string("\0\2", 2)}})) << "one block is written";
}

TEST(SeenTextStoreTest, IndexRepeatingOneEntryCostsNoMoreThanTheFile) {
  // Many index entries naming the same bytes with growing sizes would create blocks far larger than the
  // file; those beyond what a genuine file can hold are skipped.
  std::vector<uint8_t> image = MakeImage({{"a", std::string(1000, '\1')}});
  // The last 16 bytes are the only index entry, the one for a; copies of it are appended with new
  // sizes.
  const size_t entryAt = image.size() - 16;
  std::vector<uint8_t> entry(image.begin() + entryAt, image.end());
  const uint32_t count = 5000;
  for (uint32_t i = 1; i < count; ++i) {
    PutU32(entry, 8, 1 + (i % 999));  // sizes 1..999 over the same data
    image.insert(image.end(), entry.begin(), entry.end());
  }
  // The count is raised to the 5000 entries; the index still starts at the offset stored at 16.
  PutU32(image, 12, count);
  core::SeenTextStore store;
  ASSERT_TRUE(store.LoadImage(image));
  std::vector<uint8_t> rebuilt;
  ASSERT_TRUE(store.BuildImage(rebuilt));
  // Accepting every copy would build 5000 blocks of up to 999 bytes each, millions of bytes. The
  // bound here is twice the image.
  EXPECT_LE(rebuilt.size(), image.size() * 2);
  EXPECT_EQ(Data(store.GetBlock("a", 1000), 1000), std::string(1000, '\1'));
}

TEST(SeenTextStoreTest, MissingFileIsNotLoaded) {
  TempWorkFolder folder;
  core::SeenTextStore store;
  EXPECT_FALSE(store.Load());
}

}  // namespace
