// A new comment or thumbnail for an existing slot: appended, named by the header, the old bytes kept, and
// nothing written when the file or the image is not right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/save_file_edits.h"
#include "save/save_slot_files.h"
#include "save/save_slot_preview.h"
#include "support/image_maker.h"
#include "unit/save/save_file_image.h"
#include "unit/save/save_fixture.h"

namespace {

using savetest::BuildSaveFileImage;

// Reads a little-endian 32-bit value at at. It has no bounds check, so at + 4 must not pass the
// end. The top byte is cast before its shift so that bit 31 is set in unsigned arithmetic.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

class SaveFileEditsTest : public savetest::SaveTest {
 protected:
  // The slot's current comment, read with a 256-byte limit. A failed read is recorded as a test
  // failure and yields an empty string.
  std::string Comment(int32_t slot) {
    std::string comment;
    EXPECT_TRUE(save::ReadSaveSlotComment(slot, comment, 256));
    return comment;
  }
};

TEST_F(SaveFileEditsTest, CommentsAreAppendedAndTheHeaderNamesTheLast) {
  const std::vector<uint8_t> original = BuildSaveFileImage({.comment = "old"});
  folder.Write("savedata.001", original);
  ASSERT_TRUE(save::AppendSaveSlotComment(1, "first change"));
  ASSERT_TRUE(save::AppendSaveSlotComment(1, "second"));
  const std::vector<uint8_t> file = folder.Read("savedata.001");
  // Each comment is stored with its terminating zero: "first change" takes 12 + 1 = 13 bytes and
  // "second" takes 6 + 1 = 7.
  ASSERT_EQ(file.size(), original.size() + 13 + 7);
  // Nothing past the 72-byte header is rewritten. Both new texts go after the old end of the file.
  EXPECT_TRUE(std::equal(original.begin() + 72, original.end(), file.begin() + 72)) << "the old bytes stay";
  EXPECT_EQ(std::string(file.begin() + static_cast<long>(original.size()), file.end()),
            std::string("first change\0second\0", 20));
  // The comment pair names only the last text, which starts 13 bytes past the old end. The first
  // appended text stays in the file but nothing points to it.
  EXPECT_EQ(U32(file, savetest::CommentPair), original.size() + 13);
  EXPECT_EQ(U32(file, savetest::CommentPair + 4), 7u);
  EXPECT_EQ(Comment(1), "second");
  // Bytes 24 to 72 hold every pair after the comment pair at 16, and an append must leave them as
  // they were.
  EXPECT_TRUE(std::equal(original.begin() + 24, original.begin() + 72, file.begin() + 24)) << "other pairs kept";
}

TEST_F(SaveFileEditsTest, CommentsGoOnlyIntoFilesOfThisProgram) {
  std::vector<uint8_t> foreign = BuildSaveFileImage({});
  // Byte 6 lies inside the 8-byte signature, so the file no longer carries this program's mark.
  foreign[6] = ' ';
  folder.Write("savedata.002", foreign);
  std::vector<uint8_t> cut = BuildSaveFileImage({});
  // One byte short of the 72-byte header.
  cut.resize(71);
  folder.Write("savedata.003", cut);
  folder.MakeFolder("savedata.004");
  // The four slots are refused for different reasons: slot 2 has a foreign signature, slot 3 is
  // too short, slot 4 is a directory and slot 5 has no file.
  for (int32_t slot : {2, 3, 4, 5}) EXPECT_FALSE(save::AppendSaveSlotComment(slot, "x")) << slot;
  // A refused append leaves the existing file byte for byte as it was.
  EXPECT_EQ(folder.Read("savedata.002"), foreign);
}

TEST_F(SaveFileEditsTest, ThumbnailsAreReplacedByAnImageAtTheThumbnailSize) {
  const std::vector<uint8_t> original = BuildSaveFileImage({});
  folder.Write("savedata.001", original);
  // The source is 320 × 240 and the layout asks for 160 × 120, so the image is shrunk by half in
  // each direction.
  folder.Write("red.bmp", savetest::FlatBmp(320, 240, 0xFF0000));
  save::saveDisplayLayout.thumbnailWidth = 160;
  save::saveDisplayLayout.thumbnailHeight = 120;
  ASSERT_TRUE(save::ReplaceSaveFileThumbnail("savedata.001", "red.bmp"));
  const std::vector<uint8_t> file = folder.Read("savedata.001");
  // The new thumbnail is appended, so its offset equals the old file size.
  EXPECT_EQ(U32(file, savetest::ThumbnailPair), original.size());
  // The stored image is a 54-byte header plus 120 rows of 160 × 3 = 480 bytes, which is already a
  // multiple of 4 and so needs no row padding.
  EXPECT_EQ(U32(file, savetest::ThumbnailPair + 4), 54u + 120 * 480);
  std::vector<uint8_t> thumbnail;
  ASSERT_TRUE(save::ReadSaveSlotThumbnail(1, thumbnail));
  // The BMP width is at offset 18 and the height at 22, which shows the stored size follows the
  // layout and not the source.
  EXPECT_EQ(U32(thumbnail, 18), 160u);
  EXPECT_EQ(U32(thumbnail, 22), 120u);
  // The pixels start at 54 in blue, green, red order, so byte 2 of the first pixel is the red
  // channel.
  EXPECT_EQ(thumbnail[54 + 2], 0xFF) << "red";

  // A picture with transparency leaves the thumbnail black.
  PngPicture png;
  png.width = 2;
  png.height = 2;
  // Colour type 6 is RGBA. The four pixels are pure red with alpha 128.
  png.colourType = 6;
  png.samples = {255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128};
  folder.Write("half.png", MakePng(png));
  ASSERT_TRUE(save::ReplaceSaveFileThumbnail("savedata.001", "half.png"));
  ASSERT_TRUE(save::ReadSaveSlotThumbnail(1, thumbnail));
  // All three colour bytes of the first pixel are zero.
  EXPECT_EQ(thumbnail[54] | thumbnail[55] | thumbnail[56], 0);

  // Nothing is written without a picture or without a file of at least 72 bytes.
  const std::vector<uint8_t> before = folder.Read("savedata.001");
  EXPECT_FALSE(save::ReplaceSaveFileThumbnail("savedata.001", "missing.bmp"));
  EXPECT_EQ(folder.Read("savedata.001"), before);
  // 71 bytes is one short of the minimum.
  folder.Write("short.sav", std::string(71, 'x'));
  EXPECT_FALSE(save::ReplaceSaveFileThumbnail("short.sav", "red.bmp"));
  EXPECT_EQ(folder.ReadText("short.sav"), std::string(71, 'x'));
  // A target that does not exist is not created by a failed replace.
  EXPECT_FALSE(save::ReplaceSaveFileThumbnail("none.sav", "red.bmp"));
  EXPECT_FALSE(folder.Exists("none.sav"));
}

}  // namespace
