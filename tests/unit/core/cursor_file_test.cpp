// Cursor files: LoadCursorFile from the archives or the game folder without writing anything,
// "default.ini"'s cursor keys, and ReloadCursors keeping or replacing (and freeing) the record's cursors.
#include "core/cursor_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/default_ini.h"
#include "core/fetch_file.h"
#include "core/system_record.h"
#include "support/archive_writer.h"
#include "support/cursor_writer.h"
#include "support/temporary_directory.h"
#include "temp_work_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CursorPicture;

// A 4 × 4 cursor whose hotspot x tells the files apart.
std::vector<uint8_t> CursorWithHotspot(int hotspotX) {
  CursorPicture picture;
  picture.width = picture.height = 4;
  picture.hotspotX = hotspotX;
  picture.pixels = testsupport::FilledPixels(4, 4, 0xFF808080);
  return testsupport::WriteCursorFile({picture});
}

// Reads the hotspot of the first frame, which is how the tests tell the files apart. The handle is
// dereferenced, so callers pass a cursor that loaded; at(0) throws rather than reading past the
// end if the cursor has no frames.
int HotspotOf(const platform::CursorHandle& cursor) { return cursor->Frames().images.at(0).hotspotX; }

// Counts only the folder's direct entries; directory_iterator never yields "." or "..". The
// archive test uses it to show that nothing was extracted beside the archive.
size_t EntriesIn(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Zero-fills the whole buffer and then copies at most size minus one bytes, so the last byte is
// always zero and the name is always terminated; a longer name is cut. Passing "" leaves the
// buffer all zero, which the reload test uses to mean no file.
void SetName(std::array<char, core::CursorFileNameSize>& buffer, const char* name) {
  buffer.fill(0);
  std::strncpy(buffer.data(), name, buffer.size() - 1);
}

// A game folder as the working directory with fresh archive slots, and a temporary folder of its own.
class CursorFileTest : public testing::Test {
 protected:
  // Archive slots are reset before each test so an archive cached by an earlier test is not
  // searched again, and the record starts from its Reset state.
  void SetUp() override {
    core::ResetArchives();
    record = std::make_unique<core::SystemRecord>();
    record->Reset(nullptr);
  }
  void TearDown() override { core::ResetArchives(); }
  // The slots are reset after writing so the next fetch opens the new data01.mvc instead of any
  // state from before it existed. ASSERT_TRUE inside this void helper returns from the helper
  // only, not from the test.
  void WriteGameArchive(const ArchiveEntries& entries) {
    ASSERT_TRUE(WriteArchive(game.File("data01.mvc"), entries));
    core::ResetArchives();
  }

  // Members are built in declaration order, so the game folder is the working directory before the
  // temporary folder scope is made, and they are torn down in reverse.
  TempWorkFolder game;
  testsupport::TemporaryDirectoryScope temporary;  // made after the game folder, which is not inside it
  std::unique_ptr<core::SystemRecord> record;
};

TEST_F(CursorFileTest, ACursorOnlyInAnArchiveLoadsAndNoFileIsWritten) {
  // The entry is stored in lower case and asked for in upper case below, so the archive lookup
  // must ignore letter case.
  WriteGameArchive({{"cursor\\arrow.cur", CursorWithHotspot(2)}});
  const platform::CursorHandle cursor = core::LoadCursorFile("CURSOR\\ARROW.CUR");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(HotspotOf(cursor), 2);
  EXPECT_TRUE(temporary.Empty()) << "nothing in the temporary folder";
  // One entry means only data01.mvc: the cursor was built from the archive bytes without
  // extracting a copy.
  EXPECT_EQ(EntriesIn(game.path()), 1u) << "nothing beside the archive";
}

TEST_F(CursorFileTest, TheArchiveWinsOverTheFolderWhichServesWhatTheArchivesLack) {
  // arrow.cur exists both in the archive (hotspot 1) and in the folder (hotspot 3); the result of
  // 1 shows the archive is searched first.
  WriteGameArchive({{"arrow.cur", CursorWithHotspot(1)}});
  game.Write("arrow.cur", CursorWithHotspot(3));
  game.Write("Hand.cur", CursorWithHotspot(0));
  game.Write("text.cur", std::string("not a cursor"));
  EXPECT_EQ(HotspotOf(core::LoadCursorFile("arrow.cur")), 1);
  EXPECT_EQ(HotspotOf(core::LoadCursorFile("hand.cur")), 0) << "found in the folder whatever the letter case";
  // A readable file that is not a cursor yields a null handle rather than a cursor.
  EXPECT_EQ(core::LoadCursorFile("text.cur"), nullptr);
  EXPECT_EQ(core::LoadCursorFile("missing.cur"), nullptr);
  EXPECT_EQ(core::LoadCursorFile(""), nullptr);
}

TEST_F(CursorFileTest, DefaultIniCursorKeysLoadAndReplaceTheirCursors) {
  WriteGameArchive({{"a.cur", CursorWithHotspot(1)}, {"b.cur", CursorWithHotspot(2)}, {"c.cur", CursorWithHotspot(3)}});
  // The lambda uses IniEffects::Run so the cursor keys really load their cursors into the record.
  const auto apply = [&](std::string_view text) {
    core::ApplyDefaultIni(core::ParseDefaultIni(std::vector<uint8_t>(text.begin(), text.end())), *record,
                          core::IniEffects::Run);
  };
  apply("NomalCursor = a.cur\nSelectCursor = c.cur\n");
  // The weak_ptr watches the first cursor without keeping it alive, so expired() later proves the
  // record dropped its last reference when the cursor was replaced.
  const std::weak_ptr<const platform::Cursor> first = record->NormalCursor();
  EXPECT_EQ(HotspotOf(record->NormalCursor()), 1);
  EXPECT_EQ(HotspotOf(record->SelectCursor()), 3);
  EXPECT_STREQ(record->normalCursorFile.data(), "a.cur");
  EXPECT_STREQ(record->selectCursorFile.data(), "c.cur");

  apply("NomalCursor = b.cur\n");
  EXPECT_EQ(HotspotOf(record->NormalCursor()), 2);
  EXPECT_TRUE(first.expired()) << "the replaced cursor is freed";
  // broken.cur is in neither the archive nor the folder, so the load fails: the default name takes
  // the new text while the current name and the cursor stay at b.cur.
  apply("NomalCursor = broken.cur\n");
  EXPECT_EQ(HotspotOf(record->NormalCursor()), 2) << "a cursor that does not load leaves the one in place";
  EXPECT_STREQ(record->defaultNormalCursorFile.data(), "broken.cur");
  EXPECT_STREQ(record->normalCursorFile.data(), "b.cur");
}

TEST_F(CursorFileTest, ReloadCursorsTakesTheCurrentFileElseTheDefaultAndKeepsWhatDoesNotLoad) {
  WriteGameArchive({{"a.cur", CursorWithHotspot(1)}, {"b.cur", CursorWithHotspot(2)}, {"c.cur", CursorWithHotspot(3)}});
  // Normal has both a default and a current name; select has only a default. The current name wins
  // when it is set.
  SetName(record->defaultNormalCursorFile, "a.cur");
  SetName(record->normalCursorFile, "b.cur");
  SetName(record->defaultSelectCursorFile, "c.cur");
  record->ReloadCursors();
  EXPECT_EQ(HotspotOf(record->NormalCursor()), 2) << "the current file";
  EXPECT_EQ(HotspotOf(record->SelectCursor()), 3) << "the default file";

  // Every reload makes new cursors and frees the ones it replaces: a display switch leaks nothing.
  const std::weak_ptr<const platform::Cursor> before = record->NormalCursor();
  // Reloading with unchanged names still builds new cursor objects, so the earlier handle expires.
  record->ReloadCursors();
  EXPECT_TRUE(before.expired());

  // An empty current name falls back to the default a.cur, whose hotspot is 1.
  SetName(record->normalCursorFile, "");
  record->ReloadCursors();
  EXPECT_EQ(HotspotOf(record->NormalCursor()), 1) << "back to the default";

  // gone.cur cannot load, and the select cursor now has neither a current nor a default name.
  SetName(record->normalCursorFile, "gone.cur");
  SetName(record->defaultSelectCursorFile, "");
  const platform::CursorHandle normal = record->NormalCursor();
  const platform::CursorHandle select = record->SelectCursor();
  record->ReloadCursors();
  // Handles compare by pointer, so these checks prove the very same cursor objects were kept, not
  // equal copies.
  EXPECT_EQ(record->NormalCursor(), normal) << "a failed load keeps the cursor";
  EXPECT_EQ(record->SelectCursor(), select) << "an empty name never replaces a cursor";
  EXPECT_TRUE(temporary.Empty());
}

}  // namespace
