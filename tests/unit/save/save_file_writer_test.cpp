// Save files byte for byte: the header, the comment cut to 255 bytes, the scene index text, the window title,
// the thumbnail of the game picture, the state image, the history pair and the embedded select-point save,
// each section starting where the one before it ended.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "save/save_file_writer.h"
#include "save/save_slot_files.h"
#include "support/file_size_limit.h"
#include "support/folder_names.h"
#include "unit/save/save_fixture.h"
#include "window/game_window.h"

namespace {

// Unlike the edits test's reader, this one returns 0 for a read past the end, so a pair in a short
// file reads as {0, 0}. It copies the bytes in host byte order.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// A header pair: offset and length.
struct Pair {
  uint32_t offset;
  uint32_t length;
  bool operator==(const Pair&) const = default;
};
Pair PairAt(const std::vector<uint8_t>& file, size_t at) { return {U32(file, at), U32(file, at + 4)}; }
// A range past the end of the file, or one of length zero, returns "<outside>". Such a section
// then compares unequal to any expected text, including "".
std::string TextAt(const std::vector<uint8_t>& file, Pair pair) {
  if (pair.offset + pair.length > file.size() || pair.length == 0) return "<outside>";
  return std::string(reinterpret_cast<const char*>(file.data() + pair.offset), pair.length);
}

// These are the same header positions as the savetest constants: each pair is an offset followed
// by a length.
constexpr size_t Comment = 16, Scene = 24, Image = 32, History = 40, Thumbnail = 48, SelectPoint = 56, Title = 64;

class SaveFileWriterTest : public savetest::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    window::GameWindow& game = window::gameWindow;
    game.title = "Morv Test Title";
    game.width = 640;
    game.height = 480;
    // The game picture: red on the left half, blue on the right.
    ASSERT_TRUE(game.compositeSurface.Create(640, 480));
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) game.compositeSurface.Row(y)[x] = x < 320 ? 0x00FF0000 : 0x000000FF;
  }
  // The window is global, so its title and surface are reset to keep one test's picture out of the
  // next.
  void TearDown() override {
    window::GameWindow& game = window::gameWindow;
    game.title.clear();
    game.compositeSurface.Free();
    SaveTest::TearDown();
  }
};

TEST_F(SaveFileWriterTest, SectionsFollowTheHeaderInOrder) {
  context->sceneIndex = "Chapter 2";
  ASSERT_TRUE(save::SaveToSlotWithComment(3, *context, "A comment"));
  const std::vector<uint8_t> file = folder.Read("savedata.003");
  ASSERT_GT(file.size(), 72u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 8), std::string("Morv  \0\0", 8));
  // Bytes 8 to 11 hold the header size, 72, and bytes 12 to 15 are zero.
  EXPECT_EQ(U32(file, 8), 72u);
  EXPECT_EQ(U32(file, 12), 0u);

  // The sections are laid out end to end: the comment takes 72 to 82, the scene index 82 to 92,
  // and the title 92 to 108, which is 15 characters plus a zero.
  EXPECT_EQ(PairAt(file, Comment), (Pair{72, 10}));
  EXPECT_EQ(TextAt(file, PairAt(file, Comment)), std::string("A comment\0", 10));
  EXPECT_EQ(PairAt(file, Scene), (Pair{82, 10}));
  EXPECT_EQ(TextAt(file, PairAt(file, Scene)), std::string("Chapter 2\0", 10));
  EXPECT_EQ(PairAt(file, Title), (Pair{92, 16}));
  EXPECT_EQ(TextAt(file, PairAt(file, Title)), std::string("Morv Test Title\0", 16));

  // The thumbnail: 80 × 60, 24 bits, bottom-up, rows of 240 bytes; the picture stretched into it.
  const Pair thumbnail = PairAt(file, Thumbnail);
  // 54 + 60 × 240 = 14454 bytes. 80 pixels × 3 bytes = 240 needs no padding.
  EXPECT_EQ(thumbnail, (Pair{108, 54 + 60 * 240}));
  const uint8_t* bmp = file.data() + thumbnail.offset;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bmp), 2), "BM");
  EXPECT_EQ(U32(file, thumbnail.offset + 18), 80u);
  EXPECT_EQ(U32(file, thumbnail.offset + 22), 60u);
  // The bits-per-pixel field is at 28.
  EXPECT_EQ(file[thumbnail.offset + 28], 24);
  // Rows 0 and 59 are the bottom and top rows, and both must show the split.
  for (int row : {0, 59}) {
    const uint8_t* pixels = bmp + 54 + row * 240;
    // The bytes are stored blue, green, red, so packing them low to high gives 0xRRGGBB.
    EXPECT_EQ(pixels[0] | pixels[1] << 8 | pixels[2] << 16, 0xFF0000) << "left half red, row " << row;
    EXPECT_EQ(pixels[79 * 3] | pixels[79 * 3 + 1] << 8 | pixels[79 * 3 + 2] << 16, 0x0000FF) << "right half blue";
  }

  // The state image, then the history (on, with an empty history), then no select-point save (off).
  const Pair image = PairAt(file, Image);
  EXPECT_EQ(image.offset, thumbnail.offset + thumbnail.length);
  const Pair history = PairAt(file, History);
  EXPECT_EQ(history.offset, image.offset + image.length);
  EXPECT_EQ(history.length, 0u);
  // With the select-point option off, its pair is left as zeros.
  EXPECT_EQ(PairAt(file, SelectPoint), (Pair{0, 0}));
  // History is the last section, so the file ends where it ends.
  EXPECT_EQ(file.size(), history.offset + history.length);
}

TEST_F(SaveFileWriterTest, CommentsAndOptionalSections) {
  struct Case {
    const char* name;
    std::optional<std::string> comment;
    std::optional<std::string> sceneIndex;
    std::string storedComment;
    bool sceneStored;
  };
  // A missing comment and an empty one both store a single zero. 300 bytes are cut to 255 plus a
  // zero. A zero inside the text ends it at "ab". An empty scene index is still stored, as one
  // zero byte.
  const Case cases[] = {
      {"no comment", std::nullopt, std::nullopt, std::string("\0", 1), false},
      {"empty comment", "", std::nullopt, std::string("\0", 1), false},
      {"300 bytes", std::string(300, 'c'), std::nullopt, std::string(255, 'c') + '\0', false},
      {"zero inside", std::string("ab\0cd", 5), std::string(""), std::string("ab\0", 3), true},
  };
  for (const Case& c : cases) {
    context->sceneIndex = c.sceneIndex;
    ASSERT_TRUE(save::WriteSaveFile("slot.sav", *context, c.comment)) << c.name;
    const std::vector<uint8_t> file = folder.Read("slot.sav");
    EXPECT_EQ(TextAt(file, PairAt(file, Comment)), c.storedComment) << c.name;
    const Pair scene = PairAt(file, Scene);
    if (c.sceneStored) {
      EXPECT_EQ(TextAt(file, scene), *c.sceneIndex + '\0') << c.name;
    } else {
      EXPECT_EQ(scene, (Pair{0, 0})) << c.name;
    }
  }
}

TEST_F(SaveFileWriterTest, HistoryOffKeepsItsPositionWithLengthZero) {
  core::systemRecord.saveDataIntoHistoryData = 0;
  ASSERT_TRUE(save::SaveToSlot(1, *context));
  const std::vector<uint8_t> file = folder.Read("savedata.001");
  const Pair image = PairAt(file, Image);
  // Unlike the select-point pair, the history pair keeps an offset, the end of the state image,
  // even when the option is off.
  EXPECT_EQ(PairAt(file, History), (Pair{image.offset + image.length, 0}));
}

TEST_F(SaveFileWriterTest, TheSelectPointSaveTravelsInEveryOtherSlot) {
  core::systemRecord.saveDataIntoSelectPointData = 1;
  ASSERT_TRUE(save::SaveToSlotWithComment(0, *context, "the choice"));
  const std::vector<uint8_t> slot0 = folder.Read("savedata.000");
  EXPECT_EQ(PairAt(slot0, SelectPoint), (Pair{0, 0})) << "slot 0 never holds itself";

  ASSERT_TRUE(save::SaveToSlot(4, *context));
  const std::vector<uint8_t> slot4 = folder.Read("savedata.004");
  const Pair embedded = PairAt(slot4, SelectPoint);
  // The copy of slot 0 is the last section, so it runs to the very end of slot 4.
  ASSERT_EQ(embedded.length, slot0.size());
  EXPECT_EQ(embedded.offset + embedded.length, slot4.size());
  EXPECT_TRUE(std::equal(slot0.begin(), slot0.end(), slot4.begin() + embedded.offset)) << "byte for byte";

  ASSERT_TRUE(save::DeleteSaveSlot(0));
  ASSERT_TRUE(save::SaveToSlot(5, *context));
  const std::vector<uint8_t> slot5 = folder.Read("savedata.005");
  // With the option on but no slot 0 to copy, the pair points at the end of the file with length
  // 0, which differs from the {0, 0} written when the option is off.
  EXPECT_EQ(PairAt(slot5, SelectPoint), (Pair{static_cast<uint32_t>(slot5.size()), 0})) << "no slot 0 to embed";
}

TEST_F(SaveFileWriterTest, TheSaveDirectoryGoesInFrontOfTheName) {
  folder.MakeFolder("save");
  // The directory text is put in front of the file name as given, with its own separator.
  core::systemRecord.saveDataDirectory = "save\\";
  EXPECT_EQ(save::SaveSlotFileName(12), "save\\savedata.012");
  EXPECT_EQ(save::SaveSlotFileName(7), "save\\savedata.007");
  // Slot numbers are padded to at least three digits, and larger numbers are written in full.
  EXPECT_EQ(save::SaveSlotFileName(1234), "save\\savedata.1234");
  EXPECT_EQ(save::SaveFileName("savedata.---"), "save\\savedata.---");
  ASSERT_TRUE(save::SaveToSlot(12, *context));
  EXPECT_TRUE(folder.Exists("save/savedata.012"));
  EXPECT_FALSE(folder.Exists("savedata.012"));
}

TEST_F(SaveFileWriterTest, AFailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(save::SaveToSlotWithComment(2, *context, "first"));
  const std::vector<uint8_t> before = folder.Read("savedata.002");
  // The new file cannot be written: the save fails and the slot is as it was, with nothing beside it.
  {
    // The limit is half the old file's size, so the new file of about the same size cannot be
    // written in full. The limit ends with the block.
    const testsupport::FileSizeLimit limit(before.size() / 2);
    EXPECT_FALSE(save::SaveToSlotWithComment(2, *context, "second"));
  }
  EXPECT_EQ(folder.Read("savedata.002"), before);
  // No temporary ".tmp" file from the failed write is left in the folder.
  for (const std::string& name : testsupport::NamesIn(folder.path()))
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " is left behind";
  // A directory named like a slot is not replaced either.
  folder.MakeFolder("savedata.006");
  // A directory cannot be replaced by a save file, so the save is refused.
  EXPECT_FALSE(save::SaveToSlot(6, *context));
}

}  // namespace
