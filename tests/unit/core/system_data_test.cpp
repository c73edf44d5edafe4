// "System.dat": the exact default file, round trips, older layouts, the safety copy, and damaged files.
#include "core/system_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core/system_record.h"
#include "platform/clock.h"
#include "support/file_size_limit.h"
#include "support/folder_names.h"
#include "text/font_slot.h"
#include "unit/core/temp_work_folder.h"

namespace {

// Tests the System.dat file of SystemRecord: its exact default layout, what a save and a load
// carry over, older header and font layouts, the .bak safety copy, and damaged or hostile files.
// Loads and saves go through LoadWithSlots and SaveWithSlots, which pass the global
// text::fontSlots table in and out. The fixture resets the font slots around each test. Its record
// has already tried and failed to load, which the tests need before a save writes anything.
// SampleFile saves a known file that the damage tests use as their good input.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  std::memcpy(bytes.data() + offset, &value, 4);
}

// Loads and saves the record with the font slots' settings, as start-up and the frame window do.
bool LoadWithSlots(core::SystemRecord& record) {
  // The table is copied out, changed by the load and written back, so slots the file leaves alone
  // keep their values.
  core::FontSettingsTable fonts = text::GetFontSettings();
  const bool loaded = record.LoadSystemData(fonts);
  text::SetFontSettings(fonts);
  return loaded;
}
bool SaveWithSlots(core::SystemRecord& record) { return record.SaveSystemData(text::GetFontSettings()); }

void SetFace(core::LogFont& font, const char* face) {
  // Zeroing first and copying at most size - 1 bytes keeps the face name terminated.
  font.lfFaceName.fill(0);
  std::strncpy(font.lfFaceName.data(), face, font.lfFaceName.size() - 1);
}

class SystemDataTest : public testing::Test {
 protected:
  void SetUp() override {
    text::InitFontSlots();
    record = WriterRecord();
  }
  // The font slots are global, so they are reset for the next test.
  void TearDown() override { text::InitFontSlots(); }

  static std::unique_ptr<core::SystemRecord> FreshRecord() {
    auto fresh = std::make_unique<core::SystemRecord>();
    // Reset(nullptr) brings the record to its defaults. A record made only this way has not tried
    // to load, so its save writes nothing, as SaveBeforeLoadWritesNothing shows.
    fresh->Reset(nullptr);
    fresh->fileWriteFalseContinue = 1;  // a failed open gives up at once, without a box
    return fresh;
  }

  // A record that has looked for its file in a folder without one, as start-up does before any write
  // (the failed load clears the global flags, so values are set after it).
  static std::unique_ptr<core::SystemRecord> WriterRecord() {
    auto writer = FreshRecord();
    // The folder is empty at this point, so the load must fail.
    EXPECT_FALSE(LoadWithSlots(*writer));
    return writer;
  }

  // An ASSERT inside a void helper stops only the helper, not the caller's test.
  static void SaveNew(core::SystemRecord& target) { ASSERT_TRUE(SaveWithSlots(target)); }

  // A file with some content: a global string at index 2 ("abc"), flag 5 = 77, the name "nm".
  std::vector<uint8_t> SampleFile() {
    auto writer = WriterRecord();
    writer->SetGlobalString(2, "abc");
    writer->globalFlags[5] = 77;
    writer->SetProtagonistName("nm");
    // textSpeed 55 is the value the restore and damage tests look for.
    writer->textSpeed = 55;
    SaveNew(*writer);
    return folder.Read("System.dat");
  }

  TempWorkFolder folder;
  std::unique_ptr<core::SystemRecord> record;
};

TEST_F(SystemDataTest, DefaultFileHasExactBytes) {
  const uint32_t before = platform::TimeGetTime();
  // Starting the play clock at the time just read keeps the stored play time within the seconds
  // the save took.
  record->playStartTick = before;
  ASSERT_TRUE(SaveWithSlots(*record));
  const uint32_t elapsedSeconds = (platform::TimeGetTime() - before) / 1000;

  const std::vector<uint8_t> bytes = folder.Read("System.dat");
  // 120869 = 104 header bytes + 40000 flag bytes + 80000 string index bytes + 764 font table bytes
  // + 1 byte for the empty name.
  ASSERT_EQ(bytes.size(), 120869u);
  EXPECT_EQ(testsupport::NamesIn("."), std::set<std::string>{"System.dat"}) << "no safety copy, no temporary";

  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0) << "reserved byte " << i;
  struct Field {
    size_t offset;
    uint32_t expected;
    const char* name;
  };
  // The flag area holds 10000 four-byte flags and the string index holds 10000 eight-byte entries.
  // So the index starts at 104 + 40000 = 40104 and the font table at 40104 + 80000 = 120104. The
  // table's 764 bytes are a 4-byte record size and ten 76-byte records.
  const Field fields[] = {
      {16, 104, "header size"},           {20, 0, "reserved"},
      {24, 104, "flag offset"},           {28, 40000, "flag length"},
      {32, 120104, "font table offset"},  {36, 764, "font table length"},
      {40, 0, "full screen"},             {44, 30, "text speed"},
      {48, 2, "transition mode"},         {52, 0, "spare 1"},
      {56, 0, "spare 2"},                 {60, 0, "select option"},
      {64, 0, "mouse select option"},     {68, 120868, "name offset"},
      {72, 1, "name length"},             {76, 0, "keep voices"},
      {80, 40104, "string index offset"}, {84, 80000, "string index length"},
      {92, 0, "render mode"},             {96, 0, "keep desktop resolution"},
      {100, 0, "wait for vertical sync"},
  };
  for (const Field& field : fields) EXPECT_EQ(U32(bytes, field.offset), field.expected) << field.name;
  EXPECT_LE(U32(bytes, 88), elapsedSeconds) << "play time";

  // No flag is set and no string is stored, so everything from the flags to the end of the index
  // is zero.
  for (size_t i = 104; i < 120104; ++i) ASSERT_EQ(bytes[i], 0) << "flag or index byte " << i;

  EXPECT_EQ(U32(bytes, 120104), 76u) << "font record size";
  std::vector<uint8_t> slotRecord(76, 0);
  slotRecord[0] = 24;    // lfHeight
  slotRecord[23] = 128;  // lfCharSet (Shift-JIS)
  slotRecord[60] = 24;   // cellWidth
  slotRecord[64] = 24;   // linePitch
  for (size_t k = 0; k < 10; ++k) {
    // Records start 4 bytes into the table, after the record size.
    const size_t start = 120108 + k * 76;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + start, bytes.begin() + start + 76), slotRecord) << "slot " << k;
  }
  EXPECT_EQ(bytes.back(), 0) << "empty protagonist name";
}

TEST_F(SystemDataTest, RoundTripRestoresEverythingStored) {
  // Indexes 0 and 9999 are the two ends of the 10000 flags and strings.
  record->globalFlags[0] = 1;
  record->globalFlags[9999] = -7;
  record->SetGlobalString(0, "hello");
  record->SetGlobalString(9999, "x");
  record->SetGlobalString(42, "\x95\x5c\x8e\xa6");  // double-byte text
  record->SetProtagonistName("\x8e\xe5\x90\x6c");
  record->fullScreen = 1;
  record->textSpeed = 55;
  record->transitionMode = -1;
  record->spareSetting1 = 11;
  record->spareSetting2 = -22;
  record->selectOptionFlag = 1;
  record->mouseSelectOptionFlag = 1;
  record->keepVoicesAtKeyIn = 1;
  record->renderMode = 1;
  record->keepDesktopResolution = 1;
  record->waitForVerticalSync = 1;
  record->playTimeSeconds = 100;
  // Starting the clock now adds only the few seconds of this run to the 100 already stored.
  record->playStartTick = platform::TimeGetTime();
  text::fontSlots[3].logFont.lfHeight = 20;
  text::fontSlots[3].logFont.lfWidth = 16;
  text::fontSlots[3].logFont.lfWeight = 700;
  SetFace(text::fontSlots[3].logFont, "Face Three");
  text::fontSlots[3].cellWidth = 22;
  text::fontSlots[3].linePitch = 30;
  text::fontSlots[5].logFont.lfHeight = 0;  // stored as zeros: the reading slot keeps its font
  SaveNew(*record);

  text::InitFontSlots();
  // The reader's slot 5 gets a mark of its own, which must survive the load.
  text::fontSlots[5].cellWidth = 99;
  auto reader = FreshRecord();
  // A string set before the load must not survive it.
  reader->SetGlobalString(7, "stale");
  ASSERT_TRUE(LoadWithSlots(*reader));

  EXPECT_EQ(reader->globalFlags[0], 1);
  EXPECT_EQ(reader->globalFlags[9999], -7);
  EXPECT_EQ(reader->GetGlobalString(0), "hello");
  EXPECT_EQ(reader->GetGlobalString(9999), "x");
  EXPECT_EQ(reader->GetGlobalString(42), "\x95\x5c\x8e\xa6");
  EXPECT_EQ(reader->GetGlobalString(7), "") << "strings absent from the file are emptied";
  EXPECT_EQ(reader->GetProtagonistName(), "\x8e\xe5\x90\x6c");
  EXPECT_EQ(reader->fullScreen, 1);
  EXPECT_EQ(reader->textSpeed, 55);
  EXPECT_EQ(reader->transitionMode, -1);
  EXPECT_EQ(reader->spareSetting1, 11);
  EXPECT_EQ(reader->spareSetting2, -22);
  EXPECT_EQ(reader->selectOptionFlag, 1);
  EXPECT_EQ(reader->mouseSelectOptionFlag, 1);
  EXPECT_EQ(reader->keepVoicesAtKeyIn, 1);
  EXPECT_EQ(reader->renderMode, 1);
  EXPECT_EQ(reader->keepDesktopResolution, 1);
  EXPECT_EQ(reader->waitForVerticalSync, 1);
  // At least 100, because the writer's run time is added on save.
  EXPECT_GE(reader->playTimeSeconds, 100);
  EXPECT_EQ(text::fontSlots[3].logFont.lfHeight, 20);
  EXPECT_EQ(text::fontSlots[3].logFont.lfWidth, 16);
  EXPECT_EQ(text::fontSlots[3].logFont.lfWeight, 700);
  EXPECT_STREQ(text::fontSlots[3].logFont.lfFaceName.data(), "Face Three");
  EXPECT_EQ(text::fontSlots[3].cellWidth, 22);
  EXPECT_EQ(text::fontSlots[3].linePitch, 30);
  EXPECT_EQ(text::fontSlots[5].logFont.lfHeight, 24) << "a zero record leaves the slot as it was";
  EXPECT_EQ(text::fontSlots[5].cellWidth, 99);
}

TEST_F(SystemDataTest, GlobalStringIsStoredWithTwoZeros) {
  record->SetGlobalString(7, "abcde");
  SaveNew(*record);
  const std::vector<uint8_t> bytes = folder.Read("System.dat");
  // Five letters and two zeros add 7 bytes.
  ASSERT_EQ(bytes.size(), 120869u + 7);
  const uint32_t indexOffset = U32(bytes, 80);
  // The text sits right after the flags at 40104, which pushes the index 7 bytes further on.
  EXPECT_EQ(indexOffset, 104u + 40000 + 7);
  EXPECT_EQ(U32(bytes, indexOffset + 7 * 8), 40104u) << "text offset";
  EXPECT_EQ(U32(bytes, indexOffset + 7 * 8 + 4), 7u) << "text length with both zeros";
  EXPECT_EQ(U32(bytes, indexOffset), 0u) << "empty string: offset";
  EXPECT_EQ(U32(bytes, indexOffset + 4), 0u) << "empty string: length";
  EXPECT_EQ(std::memcmp(bytes.data() + 40104, "abcde\0\0", 7), 0);
}

TEST_F(SystemDataTest, PlayTimeAddsThisRunToEarlierRuns) {
  record->playTimeSeconds = 100;
  const uint32_t now = platform::TimeGetTime();
  record->playStartTick = now - 90u * 60u * 1000u;  // this run began 90 minutes ago
  SaveNew(*record);
  const uint32_t elapsedSeconds = (platform::TimeGetTime() - now) / 1000;
  const uint32_t stored = U32(folder.Read("System.dat"), 88);
  // 100 + 90 * 60 = 5500 seconds, plus whatever the save took.
  EXPECT_GE(stored, 5500u);
  EXPECT_LE(stored, 5500u + elapsedSeconds);
}

TEST_F(SystemDataTest, ShortHeaderLeavesLaterFieldsZero) {
  record->playTimeSeconds = 500;
  record->renderMode = 1;
  record->keepDesktopResolution = 1;
  record->waitForVerticalSync = 1;
  record->textSpeed = 70;
  SaveNew(*record);
  std::vector<uint8_t> bytes = folder.Read("System.dat");
  PutU32(bytes, 16, 88);  // a header of an older version; bytes 88..103 still hold values
  folder.Write("System.dat", bytes);

  auto reader = FreshRecord();
  // Set beforehand, so the test shows the absent field is zeroed rather than left as it was.
  reader->renderMode = 1;
  ASSERT_TRUE(LoadWithSlots(*reader));
  EXPECT_EQ(reader->textSpeed, 70);
  EXPECT_EQ(reader->playTimeSeconds, 0);
  EXPECT_EQ(reader->renderMode, 0);
  EXPECT_EQ(reader->keepDesktopResolution, 0);
  EXPECT_EQ(reader->waitForVerticalSync, 0);
}

TEST_F(SystemDataTest, OldFontTableRestoresFontsButNotMetrics) {
  SaveNew(*record);
  std::vector<uint8_t> bytes = folder.Read("System.dat");
  // A 600-byte table of bare LogFont records with no cell width or line pitch, as the older layout
  // stores them.
  std::vector<uint8_t> table(600, 0);
  core::LogFont old;
  old.lfHeight = 30;
  old.lfCharSet = 128;
  SetFace(old, "Old Face");
  std::memcpy(table.data(), &old, sizeof(old));  // slot 0; slot 1 stays zero
  // The table is appended after the name, and the header points at it with its length.
  PutU32(bytes, 32, static_cast<uint32_t>(bytes.size()));
  PutU32(bytes, 36, 600);
  bytes.insert(bytes.end(), table.begin(), table.end());
  folder.Write("System.dat", bytes);

  // Metrics set before the load must come through unchanged, since the old table holds none.
  text::fontSlots[0].cellWidth = 41;
  text::fontSlots[0].linePitch = 42;
  text::fontSlots[1].logFont.lfHeight = 33;
  auto reader = FreshRecord();
  ASSERT_TRUE(LoadWithSlots(*reader));
  EXPECT_EQ(text::fontSlots[0].logFont.lfHeight, 30);
  EXPECT_STREQ(text::fontSlots[0].logFont.lfFaceName.data(), "Old Face");
  EXPECT_EQ(text::fontSlots[0].cellWidth, 41);
  EXPECT_EQ(text::fontSlots[0].linePitch, 42);
  EXPECT_EQ(text::fontSlots[1].logFont.lfHeight, 33) << "a zero record leaves the slot as it was";
}

TEST_F(SystemDataTest, UnterminatedFaceNameIsCutToItsBuffer) {
  SaveNew(*record);
  std::vector<uint8_t> bytes = folder.Read("System.dat");
  // The record size takes 4 bytes, and lfFaceName starts 28 bytes into the LogFont.
  const size_t face = U32(bytes, 32) + 4 + 28;  // slot 0's lfFaceName
  // All 32 bytes of the name are filled, leaving no zero; the load keeps 31 and ends the name
  // there.
  std::memset(bytes.data() + face, 'A', 32);
  folder.Write("System.dat", bytes);
  auto reader = FreshRecord();
  ASSERT_TRUE(LoadWithSlots(*reader));
  EXPECT_EQ(std::string(text::fontSlots[0].logFont.lfFaceName.data()), std::string(31, 'A'));
}

TEST_F(SystemDataTest, SaveBeforeLoadWritesNothing) {
  // Save reports success even though it writes nothing.
  record = FreshRecord();
  EXPECT_TRUE(SaveWithSlots(*record));
  EXPECT_FALSE(folder.Exists("System.dat"));
}

TEST_F(SystemDataTest, FileGoesIntoTheSaveDataDirectory) {
  std::filesystem::create_directory("saves");
  // The directory is given with a trailing backslash and resolves to saves/.
  record->saveDataDirectory = "saves\\";
  SaveNew(*record);
  EXPECT_TRUE(folder.Exists("saves/System.dat"));
  EXPECT_FALSE(folder.Exists("System.dat"));
}

// However often a write fails after the safety copy was made, the file and its safety copy are all that
// is left beside it; the next write that succeeds leaves the new file alone.
TEST_F(SystemDataTest, FailedWriteKeepsThePreviousFileAndItsSafetyCopy) {
  // SampleFile leaves System.dat on disk and the record loads it, so the save below has a previous
  // file to protect.
  const std::vector<uint8_t> previous = SampleFile();
  record = FreshRecord();
  ASSERT_TRUE(LoadWithSlots(*record));
  record->textSpeed = 99;
  using Names = std::set<std::string>;
  {
    const testsupport::FileSizeLimit limit(previous.size() / 2);  // the new content cannot be written
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(SaveWithSlots(*record));
      // After each failure, the file and its copy both equal the previous content, and no
      // temporary is left.
      EXPECT_EQ(folder.Read("System.dat"), previous);
      EXPECT_EQ(folder.Read("System.dat.bak"), previous);
      EXPECT_EQ(testsupport::NamesIn("."), (Names{"System.dat", "System.dat.bak"}));
    }
  }

  // Once a save succeeds, the copy is removed, and a second success does not bring it back.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(SaveWithSlots(*record));
    EXPECT_FALSE(folder.Exists("System.dat.bak"));
    EXPECT_EQ(testsupport::NamesIn("."), Names{"System.dat"});
  }
  // Offset 44 holds the text speed, now 99.
  EXPECT_EQ(U32(folder.Read("System.dat"), 44), 99u);
}

// A write cut short (the process killed) leaves its temporaries beside the file; the next write removes
// them and reads nothing of them, whether the file or its safety copy was read at start.
TEST_F(SystemDataTest, TheNextWriteRemovesWhatAWriteCutShortLeft) {
  const std::vector<uint8_t> good = SampleFile();
  // Fifty bytes stop inside the 104-byte header, a file the loader must refuse.
  const std::vector<uint8_t> damaged(good.begin(), good.begin() + 50);
  for (const bool mainDamaged : {false, true}) {
    SCOPED_TRACE(mainDamaged ? "the safety copy read" : "the file read");
    // Each round starts from an empty folder.
    for (const std::string& name : testsupport::NamesIn(".")) std::filesystem::remove(name);
    folder.Write("System.dat.bak", good);
    // What a write killed on its way leaves: a second name not yet renamed, a name only reserved, a new
    // file half written.
    std::filesystem::create_hard_link("System.dat.bak", "System.dat.bak.tmp-Xy12Zw");
    folder.Write("System.dat.bak.tmp-aB3cD4", std::vector<uint8_t>());
    folder.Write("System.dat.tmp-Qw3rTy", damaged);
    if (mainDamaged) {
      folder.Write("System.dat", damaged);
    } else {
      // Here System.dat is a second name for the good copy.
      std::filesystem::create_hard_link("System.dat.bak", "System.dat");
    }
    record = FreshRecord();
    ASSERT_TRUE(LoadWithSlots(*record));
    // 55 comes from the good content, whichever file held it.
    EXPECT_EQ(record->textSpeed, 55);
    record->textSpeed = 99;
    EXPECT_TRUE(SaveWithSlots(*record));
    // After the write, all three temporaries are gone and no copy is left.
    EXPECT_EQ(testsupport::NamesIn("."), std::set<std::string>{"System.dat"});
    auto again = FreshRecord();
    ASSERT_TRUE(LoadWithSlots(*again));
    EXPECT_EQ(again->textSpeed, 99);
    // Flag 5 = 77 shows the new file was built from the good content, not from a temporary.
    EXPECT_EQ(again->globalFlags[5], 77);
  }
}

// Damaged main files and the safety copy beside them.
TEST_F(SystemDataTest, SafetyCopyStandsInForAMissingOrDamagedFile) {
  const std::vector<uint8_t> good = SampleFile();
  const std::vector<uint8_t> damaged(good.begin(), good.begin() + 50);
  struct Case {
    const char* name;
    std::optional<std::vector<uint8_t>> main;
    std::optional<std::vector<uint8_t>> backup;
    bool loads;
    bool saves;
  };
  // Loading fails only when neither file is good, yet saving succeeds in every row and replaces
  // the damaged files.
  const Case cases[] = {
      {"damaged main, good copy", damaged, good, true, true},
      {"missing main, good copy", std::nullopt, good, true, true},
      {"damaged main, damaged copy", damaged, damaged, false, true},
      {"damaged main, no copy", damaged, std::nullopt, false, true},
      {"missing main, damaged copy", std::nullopt, damaged, false, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::filesystem::remove("System.dat");
    std::filesystem::remove("System.dat.bak");
    if (test.main) folder.Write("System.dat", *test.main);
    if (test.backup) folder.Write("System.dat.bak", *test.backup);
    auto reader = FreshRecord();
    // Set before the load; every row expects it cleared, whether the load succeeds or fails.
    reader->globalFlags[1] = 5;
    EXPECT_EQ(LoadWithSlots(*reader), test.loads);
    EXPECT_EQ(reader->globalFlags[5], test.loads ? 77 : 0);
    EXPECT_EQ(reader->globalFlags[1], 0);
    if (test.loads) EXPECT_EQ(reader->GetGlobalString(2), "abc");
    EXPECT_EQ(SaveWithSlots(*reader), test.saves);
    // A successful save removes the safety copy.
    EXPECT_FALSE(folder.Exists("System.dat.bak"));
    auto again = FreshRecord();
    // The file just saved must load, even when the load before it failed.
    EXPECT_TRUE(LoadWithSlots(*again));
  }
}

// A file that is there but cannot be read at all (here: a folder of that name) is never replaced.
TEST_F(SystemDataTest, AFileThatCannotBeReadIsNeverReplaced) {
  // A folder of that name exists but cannot be read as a file.
  std::filesystem::create_directory("System.dat");
  auto record = FreshRecord();
  record->fileWriteFalseContinue = 1;
  EXPECT_FALSE(LoadWithSlots(*record));
  // Save refuses, so the unreadable entry is kept.
  EXPECT_FALSE(SaveWithSlots(*record));
  EXPECT_TRUE(std::filesystem::is_directory("System.dat"));
  std::filesystem::remove("System.dat");
}

TEST_F(SystemDataTest, GoodSafetyCopyOutlivesAFailedWriteAfterItWasUsed) {
  const std::vector<uint8_t> good = SampleFile();
  const std::vector<uint8_t> damaged(good.begin(), good.begin() + 50);
  folder.Write("System.dat", damaged);
  folder.Write("System.dat.bak", good);
  record = FreshRecord();
  ASSERT_TRUE(LoadWithSlots(*record));
  // The limit stays for the rest of the test, so the save fails after the load took the good copy.
  const testsupport::FileSizeLimit limit(good.size() / 2);
  EXPECT_FALSE(SaveWithSlots(*record));
  EXPECT_EQ(folder.Read("System.dat.bak"), good) << "the damaged file must not replace the good copy";
}

TEST_F(SystemDataTest, HostileFilesNeverCrashAndDamagedOnesAreReplacedByAGoodFile) {
  const std::vector<uint8_t> base = SampleFile();
  // Offsets read from the sample file let the mutations aim at its string index, font table and
  // name.
  const uint32_t size = static_cast<uint32_t>(base.size());
  const uint32_t indexOffset = U32(base, 80);
  const uint32_t fontTable = U32(base, 32);
  const uint32_t nameOffset = U32(base, 68);
  using Mutation = std::function<void(std::vector<uint8_t>&)>;
  using Check = std::function<void(const core::SystemRecord&)>;
  struct Case {
    const char* name;
    Mutation mutate;
    bool loads;
    Check check;
  };
  // The first nine rows must fail to load, and every later row must load. A null check only asks
  // for the load result.
  const Case cases[] = {
      // Damaged: nothing of it is used, and the next write replaces it with a good file.
      {"empty file", [](auto& b) { b.clear(); }, false, nullptr},
      {"cut inside the header", [](auto& b) { b.resize(50); }, false, nullptr},
      {"cut in the middle", [](auto& b) { b.resize(60000); }, false, nullptr},
      {"header size below its own field", [](auto& b) { PutU32(b, 16, 4); }, false, nullptr},
      {"flag area past the end", [&](auto& b) { PutU32(b, 24, size - 10); }, false, nullptr},
      {"flag area wrapping 32 bits", [](auto& b) { PutU32(b, 24, 0xFFFFFFF0u); PutU32(b, 28, 0x20); }, false,
       nullptr},
      {"string index past the end", [&](auto& b) { PutU32(b, 80, size); }, false, nullptr},
      {"font table length huge", [](auto& b) { PutU32(b, 36, 0x7FFFFFFFu); }, false, nullptr},
      {"name past the end", [](auto& b) { PutU32(b, 72, 1000); }, false, nullptr},
      // Readable: every bad offset inside is bounded.
      {"header size huge", [](auto& b) { PutU32(b, 16, 0xFFFFFFFFu); }, true,
       [](const auto& r) { EXPECT_EQ(r.textSpeed, 55); }},
      {"string entry past the end", [&](auto& b) { PutU32(b, indexOffset + 2 * 8, 0xFFFFFFF0u); }, true,
       [](const auto& r) { EXPECT_EQ(r.GetGlobalString(2), ""); }},
      {"string entry length huge", [&](auto& b) { PutU32(b, indexOffset + 2 * 8 + 4, 0xFFFFFFFFu); }, true,
       [](const auto& r) { EXPECT_EQ(r.GetGlobalString(2), "abc"); }},
      {"string entry running to the end", [&](auto& b) {
         // String 2 is pointed at the name "nm" with a length of 100 bytes, which runs past the
         // end of the file; it reads back as "nm".
         PutU32(b, indexOffset + 2 * 8, nameOffset);
         PutU32(b, indexOffset + 2 * 8 + 4, 100);
       }, true, [](const auto& r) { EXPECT_EQ(r.GetGlobalString(2), "nm"); }},
      {"font record size 0", [&](auto& b) { PutU32(b, fontTable, 0); }, true,
       [](const auto&) { EXPECT_EQ(text::fontSlots[0].cellWidth, 61); }},
      {"font record size huge", [&](auto& b) { PutU32(b, fontTable, 0xFFFFFFFFu); }, true,
       [](const auto&) { EXPECT_EQ(text::fontSlots[0].cellWidth, 61); }},
      {"font record size 1", [&](auto& b) { PutU32(b, fontTable, 1); }, true, nullptr},
      {"font table of 3 bytes", [](auto& b) { PutU32(b, 36, 3); }, true,
       [](const auto&) { EXPECT_EQ(text::fontSlots[0].cellWidth, 61); }},
      {"name without its zero", [&](auto& b) { PutU32(b, 72, 2); }, true,
       [](const auto& r) { EXPECT_EQ(r.GetProtagonistName(), "nm"); }},
      {"flag area longer than the flags", [](auto& b) { PutU32(b, 28, 50000); }, true,
       [](const auto& r) { EXPECT_EQ(r.globalFlags[5], 77); }},
      // Every index entry over one long text: the strings taken never add up to more than the file.
      {"every string over one long text", [&](auto& b) {
         // 20000 x characters are appended at the old end, and every index entry points at them
         // with their full length.
         b.insert(b.end(), 20000, 'x');
         for (uint32_t i = 0; i < 10000; ++i) {
           PutU32(b, indexOffset + 8 * i, size);
           PutU32(b, indexOffset + 8 * i + 4, 20000);
         }
       }, true, [&](const auto& r) {
         size_t taken = 0;
         for (int i = 0; i < 10000; ++i) taken += r.GetGlobalString(i).size();
         // Under that bound, string 0 must still get all 20000 characters.
         EXPECT_LE(taken, size + 20000u);
         EXPECT_EQ(r.GetGlobalString(0), std::string(20000, 'x'));
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<uint8_t> bytes = base;
    test.mutate(bytes);
    folder.Write("System.dat", bytes);
    // No safety copy may stand in for the damaged file.
    std::filesystem::remove("System.dat.bak");
    text::InitFontSlots();
    // 61 marks slot 0, so the font cases can show the load left it alone.
    text::fontSlots[0].cellWidth = 61;
    auto reader = FreshRecord();
    EXPECT_EQ(LoadWithSlots(*reader), test.loads);
    if (test.check) test.check(*reader);
    // Readable files are done here; the lines below check that a refused file is replaced by a
    // good one.
    if (test.loads) continue;
    EXPECT_EQ(reader->globalFlags[5], 0) << "a failed load clears the global flags";
    // The save after a refused load succeeds and leaves no safety copy.
    EXPECT_TRUE(SaveWithSlots(*reader));
    EXPECT_FALSE(folder.Exists("System.dat.bak"));
    auto again = FreshRecord();
    EXPECT_TRUE(LoadWithSlots(*again));
  }
}

}  // namespace
