// Damaged and hostile slot files: what the checks before a load refuse, and that a refused load leaves the
// running game exactly as it was, with a box that says so.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/layer_manager.h"
#include "save/save_file_reader.h"
#include "save/save_file_writer.h"
#include "save/history_section.h"
#include "save/save_slot_files.h"
#include "script/script_context.h"
#include "support/game_run.h"
#include "support/script_writer.h"
#include "text/history_ring.h"
#include "unit/save/save_file_image.h"
#include "unit/save/save_fixture.h"

namespace {

using savetest::BuildSaveFileImage;
using savetest::PutU32;
using savetest::SaveFileParts;

// A history section of entries {item count, voice names or none}; every item is the character "A" of font
// slot 1 on layer 10.
std::vector<uint8_t> History(const std::vector<std::pair<uint32_t, std::optional<std::string>>>& entries) {
  // Each entry is a 4-byte item count, then count items of 28 bytes, then a 4-byte voice-text
  // length and the text itself. Every byte not set below stays 0x11. For example, {2,
  // "a.ogg\tb.ogg"} gives 4 + 56 + 4 = 64 bytes, then 12 bytes of text.
  std::vector<uint8_t> bytes;
  for (const auto& [count, voices] : entries) {
    std::vector<uint8_t> entry(4 + count * 28 + 4, 0x11);
    PutU32(entry, 0, count);
    for (uint32_t i = 0; i < count; ++i) {
      // Within each item, offset 0 is the layer, 4 the kind, 16 and 17 the character with its
      // zero, and 20 the font slot.
      PutU32(entry, 4 + i * 28, 10);
      PutU32(entry, 8 + i * 28, 3);
      entry[20 + i * 28] = 'A';
      entry[21 + i * 28] = 0;
      PutU32(entry, 24 + i * 28, 1);
    }
    // The length counts the terminating zero, so an empty voice text is stored as length 1. A
    // length of 0 means the entry has no voices.
    PutU32(entry, 4 + count * 28, voices ? static_cast<uint32_t>(voices->size() + 1) : 0);
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    if (voices) {
      bytes.insert(bytes.end(), voices->begin(), voices->end());
      bytes.push_back(0);
    }
  }
  return bytes;
}

class SaveFileReaderTest : public savetest::SaveTest {};

TEST_F(SaveFileReaderTest, ChecksRefuseDamagedAndHostileFiles) {
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    bool accepted;
  };
  // The default parts make a file that every check accepts. Each case below starts from this file.
  const std::vector<uint8_t> good = BuildSaveFileImage({});
  // Returns a maker that copies the good file and overwrites one 32-bit field. Each case therefore
  // gets its own damaged copy.
  auto patched = [&](size_t at, uint32_t value) {
    return [=] {
      std::vector<uint8_t> file = good;
      PutU32(file, at, value);
      return file;
    };
  };
  const Case cases[] = {
      {"a sound file", [&] { return good; }, true},
      {"with a scene index and history",
       [] {
         SaveFileParts parts;
         parts.sceneIndex = "scene";
         // The three entries are two items with two voice names, an entry with nothing, and one
         // item whose voice text is empty but present.
         parts.history = History({{2, "a.ogg\tb.ogg"}, {0, std::nullopt}, {1, ""}});
         return BuildSaveFileImage(parts);
       },
       true},
      {"empty", [] { return std::vector<uint8_t>(); }, false},
      {"header only", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 72); }, false},
      {"cut short", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 300); }, false},
      {"no signature", patched(0, 0x3F3F3F3F), false},
      {"another version", patched(4, 0x20202020), false},
      {"state image past the end", patched(savetest::ImagePair + 4, 0x7FFFFFFF), false},
      {"state image offset wraps", patched(savetest::ImagePair, 0xFFFFFFF0), false},
      {"state image empty", patched(savetest::ImagePair + 4, 0), false},
      {"header size 16 leaves no state image", patched(8, 16), false},
      {"scene index outside", patched(savetest::ScenePair, 0xFFFFFF00), false},
      {"title outside", patched(savetest::TitlePair + 4, 0x10000000), false},
      {"comment outside is only a preview matter", patched(savetest::CommentPair, 0xFFFFFF00), true},
      {"thumbnail outside is only a preview matter", patched(savetest::ThumbnailPair + 4, 0xFFFFFF00), true},
      {"history count past its end",
       [] {
         SaveFileParts parts;
         parts.history = History({{1, std::nullopt}});
         // The first entry claims 0x7FFFFFFF items of 28 bytes each in a section far too small for
         // them.
         PutU32(parts.history, 0, 0x7FFFFFFF);
         return BuildSaveFileImage(parts);
       },
       false},
      {"history text past its end",
       [] {
         SaveFileParts parts;
         parts.history = History({{0, "v.ogg"}});
         // Offset 4 is the voice length of a zero-item entry. It claims 1000 bytes where only
         // "v.ogg" and its zero, 6 bytes, follow.
         PutU32(parts.history, 4, 1000);
         return BuildSaveFileImage(parts);
       },
       false},
      {"history cut inside an entry",
       [] {
         SaveFileParts parts;
         parts.history = History({{1, std::nullopt}});
         // 10 bytes is the count plus 6 of the first item's 28 bytes.
         parts.history.resize(10);
         return BuildSaveFileImage(parts);
       },
       false},
      {"history length past the end", patched(savetest::HistoryPair + 4, 0x40000000), false},
      {"a history item of a kind the history does not keep",
       [] {
         SaveFileParts parts;
         parts.history = History({{3, std::nullopt}});
         // 4 + 28 + 4 is the kind field of the second item, set to 6.
         PutU32(parts.history, 4 + 28 + 4, 6);
         return BuildSaveFileImage(parts);
       },
       false},
      {"a history character in a font slot that does not exist",
       [] {
         SaveFileParts parts;
         parts.history = History({{3, std::nullopt}});
         // 4 + 56 + 20 is the font slot of the third item.
         PutU32(parts.history, 4 + 2 * 28 + 20, 10);
         return BuildSaveFileImage(parts);
       },
       false},
      {"a history character in a negative font slot",
       [] {
         SaveFileParts parts;
         parts.history = History({{1, std::nullopt}});
         // The font slot of the only item becomes -1 when read as signed.
         PutU32(parts.history, 4 + 20, 0xFFFFFFFF);
         return BuildSaveFileImage(parts);
       },
       false},
      {"more history items than a page can hold",
       [] {
         SaveFileParts parts;
         // 16001 is one more than the 16000 items of the accepted case below, so 16000 is the
         // limit.
         parts.history = History({{16001, std::nullopt}});
         return BuildSaveFileImage(parts);
       },
       false},
      {"a full page of history items", [] { return BuildSaveFileImage({.history = History({{16000, std::nullopt}})}); },
       true},
      {"line markers carry only their first 16 bytes",
       [] {
         SaveFileParts parts;
         parts.history = History({{2, std::nullopt}});
         // The first item's kind becomes 7. Its font slot at item offset 20, past the first 16
         // bytes, is then garbage that must be ignored.
         PutU32(parts.history, 4 + 4, 7);
         PutU32(parts.history, 4 + 20, 0x7FFFFFFF);
         return BuildSaveFileImage(parts);
       },
       true},
      {"negative history text length means none",
       [] {
         SaveFileParts parts;
         parts.history = History({{0, std::nullopt}});
         // The voice length at offset 4 reads as -16 when signed. It is taken as no voices rather
         // than as a huge length.
         PutU32(parts.history, 4, 0xFFFFFFF0);
         return BuildSaveFileImage(parts);
       },
       true},
  };
  for (const Case& c : cases) {
    // An empty reason means the file is accepted. Any other text is the reason for the refusal and
    // is printed with the case name.
    const std::string reason = save::CheckSaveFile(c.make(), "savedata.001");
    EXPECT_EQ(reason.empty(), c.accepted) << c.name << ": " << reason;
  }
}

TEST_F(SaveFileReaderTest, OptionsDecideWhichSectionsMatter) {
  SaveFileParts parts;
  parts.history = History({{1, std::nullopt}});
  // 6 bytes is the item count plus 2 bytes of the first item.
  parts.history.resize(6);  // damaged
  const std::vector<uint8_t> damagedHistory = BuildSaveFileImage(parts);
  EXPECT_FALSE(save::CheckSaveFile(damagedHistory, "savedata.001").empty());
  // With the history option off, the history section is not read, so its damage no longer matters.
  core::systemRecord.saveDataIntoHistoryData = 0;
  EXPECT_EQ(save::CheckSaveFile(damagedHistory, "savedata.001"), "") << "the history is not read";

  std::vector<uint8_t> selectPoint = BuildSaveFileImage({.selectPoint = std::vector<uint8_t>(100, 7)});
  // The select-point length of 0x01000000 runs far past the end of the file.
  PutU32(selectPoint, savetest::SelectPointPair + 4, 0x01000000);
  EXPECT_EQ(save::CheckSaveFile(selectPoint, "savedata.001"), "") << "the option is off";
  core::systemRecord.saveDataIntoSelectPointData = 1;
  EXPECT_FALSE(save::CheckSaveFile(selectPoint, "savedata.001").empty());
  // The same file checked under slot 0's own name skips the select-point section.
  EXPECT_EQ(save::CheckSaveFile(selectPoint, save::SaveSlotFileName(0)), "") << "slot 0 never reads its own copy";
}

TEST_F(SaveFileReaderTest, ARefusedLoadChangesNothing) {
  // This state is set before the loads so that each refused load can be shown to leave it
  // unchanged.
  context->Flag[1] = 5;
  context->sceneIndex = "kept";
  core::systemRecord.autoMode = 1;
  core::systemRecord.alreadySkipMode = 1;
  folder.Write("savedata.000", "the select point");
  std::vector<uint8_t> hostile = BuildSaveFileImage({.sceneIndex = "other"});
  PutU32(hostile, savetest::ImagePair + 4, 0x7FFFFFFF);
  folder.Write("savedata.001", hostile);
  // Slot 1 is hostile, slot 2 is a directory and slot 3 has no file at all, and all three must
  // fail in the same way.
  folder.MakeFolder("savedata.002");

  for (int32_t slot : {1, 2, 3}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save::LoadFromSlot(slot, *context)) << slot;
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("box: Load Error | セーブデータを読み込めませんでした。ゲームはそのまま続きます。\\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(context->Flag[1], 5);
    EXPECT_EQ(context->sceneIndex, "kept");
    EXPECT_EQ(core::systemRecord.autoMode, 1);
    EXPECT_EQ(core::systemRecord.alreadySkipMode, 1);
    // A refused load does not reach the step that deletes slot 0.
    EXPECT_EQ(folder.ReadText("savedata.000"), "the select point") << "slot 0 is left alone";
  }
}

}  // namespace

namespace {

class SaveFileLoadTest : public savetest::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // The manager is a fixture member, so the pointer stays valid for the whole test.
    context->layerManager = &manager;
    // Saves are made while a script runs: the frame stands on its second instruction.
    script::ScriptFrame* frame = context->PushFrame();
    frame->Adopt("start.mvs",
                 ScriptWriter().Call("Wait", {ScriptArg::Int(10)}).Call("Wait", {ScriptArg::Int(20)}).Script(), nullptr, 0);
    // The frame's pc is 3. The refusal test below checks that it is still 3 after each failed
    // load.
    frame->pc = 3;
  }
  graphics::GraphicLayerManager manager;
};

// The history section of a save carries the ring, and a load puts it back: entries, items and voices.
TEST_F(SaveFileLoadTest, TheHistoryRoundTripsThroughASave) {
  text::HistoryRing& ring = *context->historyRing;
  ring.Append({{{.layer = 10, .kind = 3, .x = 2, .y = 3, .character = {'\x82', '\xa0'}, .fontOrGlyph = 4, .colour = 0x123456},
                {.layer = 10, .kind = 7, .x = 40, .y = 3},
                {.layer = 11, .kind = 4, .x = -5, .y = 30, .fontOrGlyph = 9, .colour = 0xFF},
                {.layer = 11, .kind = 5, .x = 20, .y = 30, .fontOrGlyph = 12}},
               "v1.ogg\tv2.ogg"});
  ring.Append({{{.layer = 10, .kind = 3, .character = {'B', 0}}}, std::nullopt});
  // The pending voice names are not part of any history entry.
  ring.pendingVoiceNames = "pending.ogg";
  ASSERT_TRUE(save::SaveToSlot(1, *context));

  // The ring is cleared and refilled with other content, so the load must replace what is there
  // rather than add to it.
  ring.Clear();
  ring.Append({{{.layer = 3, .kind = 3, .character = {'Z', 0}}}, "other.ogg"});
  ASSERT_TRUE(save::LoadFromSlot(1, *context));
  // Two entries are shown, so the "Z" entry put in after the save is gone.
  ASSERT_EQ(ring.ShownCount(), 2);
  const text::HistoryEntry& first = ring.Shown(0);
  ASSERT_EQ(first.items.size(), 4u);
  auto same = [](const text::HistoryItem& a, const text::HistoryItem& b) {
    return a.layer == b.layer && a.kind == b.kind && a.x == b.x && a.y == b.y && a.character == b.character &&
           a.fontOrGlyph == b.fontOrGlyph && a.colour == b.colour;
  };
  EXPECT_TRUE(same(first.items[0], {.layer = 10, .kind = 3, .x = 2, .y = 3, .character = {'\x82', '\xa0'},
                                    .fontOrGlyph = 4, .colour = 0x123456}));
  EXPECT_TRUE(same(first.items[1], {.layer = 10, .kind = 7, .x = 40, .y = 3}));
  EXPECT_TRUE(same(first.items[2], {.layer = 11, .kind = 4, .x = -5, .y = 30, .fontOrGlyph = 9, .colour = 0xFF}));
  EXPECT_TRUE(same(first.items[3], {.layer = 11, .kind = 5, .x = 20, .y = 30, .fontOrGlyph = 12}));
  EXPECT_EQ(first.voiceNames, "v1.ogg\tv2.ogg");
  // The second entry was saved with no voices and comes back with none, not with an empty text.
  EXPECT_FALSE(ring.Shown(1).voiceNames.has_value());
  EXPECT_EQ(ring.pendingVoiceNames, "pending.ogg") << "the state image keeps the page's voices";

  // Without "SaveDataIntoHistoryData" nothing is saved, and a load leaves the history empty.
  core::systemRecord.saveDataIntoHistoryData = 0;
  ASSERT_TRUE(save::SaveToSlot(2, *context));
  ASSERT_TRUE(save::LoadFromSlot(2, *context));
  EXPECT_EQ(ring.ShownCount(), 0);
}

// A section with more entries than the ring shows keeps the newest.
TEST_F(SaveFileLoadTest, AHistoryLongerThanTheRingIsCutToItsNewest) {
  ASSERT_TRUE(save::SaveToSlot(1, *context));
  std::vector<uint8_t> file = folder.Read("savedata.001");
  std::vector<save::HistoryEntryImage> entries;
  // Each entry's x is its index, so the entries kept after the load show which part of the
  // sequence survived.
  for (int32_t i = 0; i < 2500; ++i) {
    text::HistoryEntry entry;
    entry.items.push_back({.layer = 10, .kind = 3, .x = i, .character = {'A', 0}});
    entries.push_back(save::HistoryEntryToImage(entry));
  }
  std::vector<uint8_t> section;
  save::AppendHistoryEntries(entries, section);
  // The history pair is pointed at a section appended to the end of the file. The old history
  // bytes stay in the file but nothing points to them.
  PutU32(file, savetest::HistoryPair, static_cast<uint32_t>(file.size()));
  PutU32(file, savetest::HistoryPair + 4, static_cast<uint32_t>(section.size()));
  file.insert(file.end(), section.begin(), section.end());
  folder.Write("savedata.001", file);
  ASSERT_TRUE(save::LoadFromSlot(1, *context));
  const text::HistoryRing& ring = *context->historyRing;
  // 999 of the 2500 entries are kept. The first kept has x = 2500 − 999 = 1501 and the last has x
  // = 2499.
  ASSERT_EQ(ring.ShownCount(), 999);
  EXPECT_EQ(ring.Shown(0).items[0].x, 2500 - 999);
  EXPECT_EQ(ring.Shown(998).items[0].x, 2499);
}

// A save is always made while a script runs: a slot without a frame, or whose frames stand outside their
// code, would end the game at once, and is refused before anything changes.
TEST_F(SaveFileLoadTest, SlotsWhoseScriptCannotGoOnAreRefused) {
  ASSERT_TRUE(save::SaveToSlot(1, *context));
  const std::vector<uint8_t> good = folder.Read("savedata.001");
  // The state image offset comes from its pair. Within the image, offsets 44 and 48 hold the frame
  // record offset and the frame count, and within a frame record, 20 holds the code count and 40
  // the pc.
  const uint32_t image = testsupport::ReadU32(good, savetest::ImagePair);
  const uint32_t frame = testsupport::ReadU32(good, image + 44);
  ASSERT_NE(frame, 0u);
  const uint32_t codeCount = testsupport::ReadU32(good, frame + 20);
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
  };
  const Case cases[] = {
      {"no frame record", image + 44, 0},
      {"no frame counted", image + 48, 0},
      {"the frame's pc before its code", frame + 40, static_cast<uint32_t>(-5)},
      {"the frame's pc past its code", frame + 40, codeCount + 1},
      {"the running frame at the end of its code", frame + 40, codeCount},
  };
  // The flag is changed after the save so that a load which went ahead would overwrite it.
  context->Flag[1] = 5;
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    PutU32(file, c.at, c.value);
    folder.Write("savedata.001", file);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save::LoadFromSlot(1, *context)) << c.name;
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("box: Load Error | "), std::string::npos) << c.name << ": " << output;
    EXPECT_EQ(context->Flag[1], 5) << c.name << ": the running state is untouched";
    // The frame pushed in SetUp, still at pc 3, shows that the script state was not replaced.
    ASSERT_NE(context->topFrame, nullptr) << c.name;
    EXPECT_EQ(context->topFrame->pc, 3) << c.name;
  }
  folder.Write("savedata.001", good);
  // The unaltered bytes load, so every failure above comes from the one patched field.
  EXPECT_TRUE(save::LoadFromSlot(1, *context)) << "the slot as saved loads";
}

TEST_F(SaveFileLoadTest, ASoundLoadBringsTheRestOfTheFileAndSlotZero) {
  // With the option on, the save of slot 2 embeds the current slot 0 file.
  core::systemRecord.saveDataIntoSelectPointData = 1;
  folder.Write("savedata.000", "the select-point save");
  context->Flag[1] = 42;
  context->sceneIndex = "scene";
  ASSERT_TRUE(save::SaveToSlot(2, *context));

  context->Flag[1] = 7;
  context->sceneIndex.reset();
  core::systemRecord.autoMode = 1;
  core::systemRecord.alreadySkipMode = 1;
  core::systemRecord.skipMode = 1;
  // Slot 0 is deleted before the load, so its reappearance can only come from the copy inside slot
  // 2.
  ASSERT_TRUE(save::DeleteSaveSlot(0));
  ASSERT_TRUE(save::LoadFromSlot(2, *context));
  EXPECT_EQ(context->Flag[1], 42);
  EXPECT_EQ(context->sceneIndex, "scene");
  // A load clears auto mode and already-read skip mode. Plain skip mode is left as it was.
  EXPECT_EQ(core::systemRecord.autoMode, 0) << "a load ends auto mode";
  EXPECT_EQ(core::systemRecord.alreadySkipMode, 0) << "and read-skip mode";
  EXPECT_EQ(core::systemRecord.skipMode, 1) << "but not skip mode";
  EXPECT_EQ(folder.ReadText("savedata.000"), "the select-point save") << "made again from the copy in slot 2";

  // A save without a scene index text removes the one in place; a load of a save without a copy of slot 0
  // leaves slot 0 deleted, and so does loading slot 0 itself.
  core::systemRecord.skipMode = 0;
  core::systemRecord.saveDataIntoSelectPointData = 0;
  context->sceneIndex.reset();
  // This save carries no scene index, and the option is off, so it also carries no copy of slot 0.
  ASSERT_TRUE(save::SaveToSlot(3, *context));
  context->sceneIndex = "other";
  ASSERT_TRUE(save::LoadFromSlot(3, *context));
  EXPECT_FALSE(context->sceneIndex.has_value());
  // The load of slot 3 deleted slot 0 and had no copy to write back.
  EXPECT_FALSE(folder.Exists("savedata.000")) << "every load deletes slot 0 first";
  core::systemRecord.saveDataIntoSelectPointData = 1;
  ASSERT_TRUE(save::SaveToSlot(0, *context));
  // Slot 0's own file has no embedded copy, so loading it deletes slot 0 and does not remake it.
  ASSERT_TRUE(save::LoadFromSlot(0, *context));
  EXPECT_FALSE(folder.Exists("savedata.000")) << "slot 0 holds no copy of itself";
}

}  // namespace
