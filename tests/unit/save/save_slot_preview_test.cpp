// What a slot shows without being loaded: comment, second line and thumbnail from sound, damaged and hostile
// files, each section checked against the file before it is read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "save/save_slot_preview.h"
#include "unit/save/save_file_image.h"
#include "unit/save/save_fixture.h"

namespace {

using savetest::BuildSaveFileImage;
using savetest::PutU32;
using savetest::SaveFileParts;

class SaveSlotPreviewTest : public savetest::SaveTest {};

TEST_F(SaveSlotPreviewTest, PreviewsOfSoundDamagedAndHostileFiles) {
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    std::string comment;
    std::string secondLine;
    bool thumbnail;
  };
  // Builds a maker from the default parts, the optional change, the image and then the optional
  // patch on its bytes; it is called twice per case, so the file reader and the memory reader get
  // the same bytes.
  auto with = [](std::function<void(SaveFileParts&)> change, std::function<void(std::vector<uint8_t>&)> patch = {}) {
    return [=] {
      SaveFileParts parts;
      if (change) change(parts);
      std::vector<uint8_t> file = BuildSaveFileImage(parts);
      if (patch) patch(file);
      return file;
    };
  };
  // The default parts give comment "comment" and title "title"; each case lists what the preview
  // must hold.
  const Case cases[] = {
      {"sound", with({}), "comment", "title", true},
      {"scene index over title", with([](SaveFileParts& p) { p.sceneIndex = "Chapter 1"; }), "comment", "Chapter 1",
       true},
      {"empty scene index keeps the title",
       with({}, [](std::vector<uint8_t>& f) { PutU32(f, savetest::ScenePair, 80); }), "comment", "title", true},
      {"long texts are cut to 255 bytes",
       with([](SaveFileParts& p) {
         // 400 and 300 bytes come back as 255 bytes each.
         p.comment = std::string(400, 'c');
         p.title = std::string(300, 't');
       }),
       std::string(255, 'c'), std::string(255, 't'), true},
      {"a text without its zero ends at its section",
       with({}, [](std::vector<uint8_t>& f) { PutU32(f, savetest::CommentPair + 4, 3); }), "com", "title", true},
      {"a zero inside ends the text",
       with([](SaveFileParts& p) { p.comment = std::string("ab\0cd", 5); }), "ab", "title", true},
      {"comment past the end", with({}, [](std::vector<uint8_t>& f) { PutU32(f, savetest::CommentPair + 4, 1u << 30); }),
       "", "title", true},
      {"offsets that wrap",
       with({},
            [](std::vector<uint8_t>& f) {
              // Each pair from byte 16 to 72 gets offset 0xFFFFFFF8 and size 0x10; their sum,
              // 0x100000008, wraps to 8 in 32 bits, and every section is refused, the thumbnail
              // included.
              for (size_t pair = 16; pair < 72; pair += 8) {
                PutU32(f, pair, 0xFFFFFFF8);
                PutU32(f, pair + 4, 0x10);
              }
            }),
       "", "", false},
      {"header of 16 bytes", with({}, [](std::vector<uint8_t>& f) { PutU32(f, 8, 16); }), "", "", false},
      {"header size 0", with({}, [](std::vector<uint8_t>& f) { PutU32(f, 8, 0); }), "", "", false},
      {"72 bytes or less", with({}, [](std::vector<uint8_t>& f) { f.resize(72); }), "", "", false},
      {"no signature still previews", with({}, [](std::vector<uint8_t>& f) { f[0] = 'X'; }), "comment", "title", true},
      {"thumbnail of huge size", with([](SaveFileParts& p) { PutU32(p.thumbnail, 18, 100000); }), "comment", "title",
       false},
      {"thumbnail of width 0", with([](SaveFileParts& p) { PutU32(p.thumbnail, 18, 0); }), "comment", "title", false},
      {"thumbnail of negative width", with([](SaveFileParts& p) { PutU32(p.thumbnail, 18, 0xFFFFFFFB); }), "comment",
       "title", false},
      {"thumbnail that is no BMP", with([](SaveFileParts& p) { p.thumbnail.assign(100, 0x50); }), "comment", "title",
       false},
      {"thumbnail cut to its headers",
       with([](SaveFileParts& p) { p.thumbnail.resize(20); }), "comment", "title", false},
  };
  // Each case is read twice, once from the file and once from the bytes in memory, and the two
  // previews must agree.
  for (const Case& c : cases) {
    folder.Write("savedata.001", c.make());
    save::SaveSlotPreview preview;
    // The header read returns true for every case here, even for those whose preview is empty.
    ASSERT_TRUE(save::ReadSaveSlotHeader("savedata.001", {256, 256, true, true}, preview)) << c.name;
    EXPECT_EQ(preview.comment, c.comment) << c.name;
    EXPECT_EQ(preview.secondLine, c.secondLine) << c.name;
    // The thumbnail is kept only for the sound layouts; each damaged bitmap case leaves it empty.
    EXPECT_EQ(!preview.thumbnail.empty(), c.thumbnail) << c.name;
    // The slot time is filled for every case, damaged or not.
    EXPECT_NE(preview.lastWrite, 0u) << c.name;

    save::SaveSlotPreview fromMemory;
    save::ParseSaveSlotPreview(c.make(), {256, 256, false, true}, fromMemory);
    EXPECT_EQ(fromMemory.comment, preview.comment) << c.name;
    EXPECT_EQ(fromMemory.secondLine, preview.secondLine) << c.name;
    // Thumbnails compare byte for byte.
    EXPECT_EQ(fromMemory.thumbnail, preview.thumbnail) << c.name;
  }
}

TEST_F(SaveSlotPreviewTest, MissingFilesAndDirectoriesDoNotOpen) {
  save::SaveSlotPreview preview;
  // A missing file does not open, and neither does a directory named like a slot.
  EXPECT_FALSE(save::ReadSaveSlotHeader("savedata.001", {256, 256, true, true}, preview));
  folder.MakeFolder("savedata.002");
  EXPECT_FALSE(save::ReadSaveSlotHeader("savedata.002", {256, 256, true, true}, preview));
  folder.Write("savedata.003", "");
  EXPECT_TRUE(save::ReadSaveSlotHeader("savedata.003", {256, 256, true, true}, preview)) << "an empty file opens";
  // An empty file gives an empty comment.
  EXPECT_EQ(preview.comment, "");

  folder.Write("savedata.004", BuildSaveFileImage({.comment = "slot four", .title = "the title"}));
  std::string comment, second;
  // A buffer of 1 leaves room only for the end, so "the title" comes back empty.
  EXPECT_TRUE(save::ReadSaveSlotComments(4, comment, 5, second, 1));
  EXPECT_EQ(comment, "slot") << "a buffer of 5 bytes keeps 4";
  EXPECT_EQ(second, "");
}

}  // namespace
