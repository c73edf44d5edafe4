// FetchFile and its steps: the archives searched in order, the disc search and the volume-name match.
#include "core/fetch_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "core/system_record.h"
#include "resources/edition.h"
#include "support/archive_writer.h"
#include "support/temp_folder.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Turns test text into the byte vector that the fetch functions fill.
std::vector<uint8_t> Data(std::string_view text) { return {text.begin(), text.end()}; }

using testsupport::TempFolder;

// Runs the test inside a folder of its own, as the game's working directory, with fresh archive slots.
class ScopedGameFolder {
 public:
  // The working-directory member is built before this body runs, so the slots are reset while
  // already inside the folder. The destructor body runs before the member is destroyed, so the
  // reset happens before the old directory comes back.
  explicit ScopedGameFolder(const fs::path& folder) : inside(folder) { ResetArchives(); }
  ~ScopedGameFolder() { ResetArchives(); }

 private:
  testsupport::WorkingDirectory inside;
};

TEST(FetchFromArchivesTest, SearchesTheSlotsInOrder) {
  // Slot contents; a missing optional is a slot whose archive file does not exist.
  using Slot = std::optional<ArchiveEntries>;
  struct Case {
    const char* what;
    std::vector<Slot> slots;
    std::string name;
    std::optional<std::string> data;
  };
  const Case cases[] = {
      {"only archive", {ArchiveEntries{{"a.txt", Data("A1")}}}, "a.txt", "A1"},
      {"earlier archive wins",
       {ArchiveEntries{{"a.txt", Data("A1")}}, ArchiveEntries{{"a.txt", Data("A2")}}}, "A.TXT", "A1"},
      {"later archive holds it",
       {ArchiveEntries{{"b.txt", Data("B1")}}, ArchiveEntries{{"a.txt", Data("A2")}}}, "a.txt", "A2"},
      {"missing archives are skipped", {std::nullopt, std::nullopt, ArchiveEntries{{"a.txt", Data("A3")}}}, "a.txt",
       "A3"},
      {"empty archive is skipped", {ArchiveEntries{}, ArchiveEntries{{"a.txt", Data("A2")}}}, "a.txt", "A2"},
      {"nobody holds it", {ArchiveEntries{{"b.txt", Data("B1")}}, std::nullopt}, "a.txt", std::nullopt},
      {"no archives at all", {std::nullopt, std::nullopt}, "a.txt", std::nullopt},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    // Each case gives one slot per archive plus a final slot with no file name; the results show
    // that slot neither finds anything nor makes a hit in an earlier slot fail.
    std::vector<DataArchive> slots(c.slots.size() + 1);  // the extra slot keeps an empty name
    for (size_t i = 0; i < c.slots.size(); ++i) {
      // A slot is named data01.mvc, data02.mvc and so on by its position. A nullopt slot keeps its
      // name but gets no file, which covers the missing-archive cases.
      slots[i].fileName = folder.File("data0" + std::to_string(i + 1) + ".mvc");
      if (c.slots[i]) ASSERT_TRUE(WriteArchive(slots[i].fileName, *c.slots[i]));
    }
    std::vector<uint8_t> bytes = Data("untouched");
    // The first slot whose archive holds the name wins, and names match in any letter case
    // ("A.TXT"). Missing or empty archives are passed over.
    ASSERT_EQ(FetchFromArchives(slots, c.name, bytes), c.data.has_value()) << c.what;
    // On a miss the buffer keeps "untouched", so a failed search must not clear or partly write
    // it.
    EXPECT_EQ(bytes, c.data ? Data(*c.data) : Data("untouched")) << c.what;
  }
}

// The volume name is looked for inside the display name without regard to letter case, starting
// only at character boundaries. An empty volume name matches any non-empty display name, and an
// empty display name never matches. In the double-byte cases, the second byte of a character is
// never a starting point, so "A" does not match it while "X" still matches the leading "x".
TEST(VolumeNameMatchesTest, FindsTheNameAtCharacterPositions) {
  struct Case {
    std::string displayName, volumeName;
    bool matches;
  };
  const Case cases[] = {
      {"GAMEDISC", "GAMEDISC", true},
      {"GAMEDISC", "disc", true},
      {"GameDisc 2", "DISC 2", true},
      {"GAMEDISC", "DISC2", false},
      {"DISC", "GAMEDISC", false},
      {"GAMEDISC", "", true},  // an empty name matches every labelled disc
      {"", "", false},         // an unlabelled disc never matches
      {"", "GAME", false},
      // "ゲーム" in Shift-JIS: 83 51 81 5B 83 80; then ASCII.
      {"\x83\x51\x81\x5B\x83\x80" "disc", "DISC", true},
      {"\x83\x51\x81\x5B\x83\x80", "\x81\x5B", true},
      // "ア" is 83 41: the trail byte is never a position of its own.
      {"\x83\x41", "A", false},
      {"\x83\x41", "a", false},
      {"x\x83\x41", "X", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VolumeNameMatches(c.displayName, c.volumeName), c.matches) << c.displayName << " / " << c.volumeName;
  }
}

// A folder standing in for a mounted disc.
struct FakeDisc {
  // Drives default to CD-ROM; the "not a CD-ROM" case sets Other to show that other drive types
  // are passed over.
  platform::DriveType type = platform::DriveType::CdRom;
  std::string label;
  std::map<std::string, ArchiveEntries> archives;  // archive file name -> entries
};

struct DiscCase {
  const char* what;
  std::map<std::string, ArchiveEntries> local;  // archives in the game folder
  std::vector<FakeDisc> discs;
  std::string volumeName;
  std::optional<std::string> data;  // what FetchFromArchives then FetchFromDiscDrives give for "a.txt"
};

TEST(FetchFromDiscDrivesTest, ReadsMissingArchivesFromAMatchingDisc) {
  // Only CD-ROM drives whose label matches are used, and they are used only for slots whose
  // archive is missing from the game folder. A local data01 without a.txt blocks the disc's
  // data01, but a missing data02 is still read from the disc. Each disc's archive is read with its
  // own index, so the second disc's data01 gives "right" after the first disc's larger entry.
  const DiscCase cases[] = {
      {"archive only on the disc", {}, {{platform::DriveType::CdRom, "GAMEDISC", {{"data01.mvc", {{"a.txt", Data("disc")}}}}}},
       "disc", "disc"},
      {"label does not match", {}, {{platform::DriveType::CdRom, "OTHER", {{"data01.mvc", {{"a.txt", Data("disc")}}}}}},
       "GAME", std::nullopt},
      {"not a CD-ROM", {}, {{platform::DriveType::Other, "GAMEDISC", {{"data01.mvc", {{"a.txt", Data("disc")}}}}}},
       "GAME", std::nullopt},
      {"unlabelled disc with an empty volume name", {},
       {{platform::DriveType::CdRom, "", {{"data01.mvc", {{"a.txt", Data("disc")}}}}}}, "", std::nullopt},
      {"any labelled disc with an empty volume name", {},
       {{platform::DriveType::CdRom, "X", {{"data01.mvc", {{"a.txt", Data("disc")}}}}}}, "", "disc"},
      {"second matching disc holds it", {},
       {{platform::DriveType::CdRom, "GAME1", {}},
        {platform::DriveType::CdRom, "GAME2", {{"data02.mvc", {{"a.txt", Data("second")}}}}}},
       "GAME", "second"},
      {"each disc's own index",
       {},
       {{platform::DriveType::CdRom, "GAME1", {{"data01.mvc", {{"b.txt", Data("bbbbbbbbbbbbbbbbbbbb")}}}}},
        {platform::DriveType::CdRom, "GAME2", {{"data01.mvc", {{"a.txt", Data("right")}}}}}},
       "GAME", "right"},
      {"archive in the game folder keeps its own index",
       {{"data01.mvc", {{"b.txt", Data("local")}}}},
       {{platform::DriveType::CdRom, "GAME", {{"data01.mvc", {{"a.txt", Data("disc")}}}}}}, "GAME", std::nullopt},
      {"another archive missing locally is read from the disc",
       {{"data01.mvc", {{"b.txt", Data("local")}}}},
       {{platform::DriveType::CdRom, "GAME", {{"data02.mvc", {{"a.txt", Data("disc two")}}}}}}, "GAME",
       "disc two"},
      {"the game folder comes first",
       {{"data02.mvc", {{"a.txt", Data("local")}}}},
       {{platform::DriveType::CdRom, "GAME", {{"data01.mvc", {{"a.txt", Data("disc")}}}}}}, "GAME", "local"},
  };
  for (const DiscCase& c : cases) {
    TempFolder game;
    std::vector<TempFolder> mounts(c.discs.size());
    std::vector<platform::Drive> drives;
    for (size_t i = 0; i < c.discs.size(); ++i) {
      for (const auto& [file, entries] : c.discs[i].archives) ASSERT_TRUE(WriteArchive(mounts[i].File(file), entries));
      // Each drive is the mount folder with a trailing slash, together with the disc's type and
      // label.
      drives.push_back({mounts[i].path().string() + "/", c.discs[i].type, c.discs[i].label});
    }
    for (const auto& [file, entries] : c.local) ASSERT_TRUE(WriteArchive(game.File(file), entries));
    // The folder is entered only after the archives are written, and the slot names below are
    // relative, so they resolve inside the game folder.
    ScopedGameFolder inside(game.path());
    // Four slots hold three names; the fourth keeps an empty name.
    std::vector<DataArchive> slots(4);
    slots[0].fileName = "data01.mvc";
    slots[1].fileName = "data02.mvc";
    slots[2].fileName = "data03.mvc";

    std::vector<uint8_t> bytes = Data("untouched");
    // The || short-circuits, so discs are searched only when the game folder's archives miss; this
    // is why a local data02 beats the disc's data01.
    const bool found = FetchFromArchives(slots, "a.txt", bytes) ||
                       FetchFromDiscDrives(slots, drives, c.volumeName, "a.txt", bytes);
    ASSERT_EQ(found, c.data.has_value()) << c.what;
    EXPECT_EQ(bytes, c.data ? Data(*c.data) : Data("untouched")) << c.what;
  }
}

TEST(FetchFromDiscDrivesTest, ASlotFoundOnADiscKeepsReadingFromIt) {
  TempFolder game, disc;
  ASSERT_TRUE(WriteArchive(disc.File("data01.mvc"), {{"a.txt", Data("A")}, {"b.txt", Data("B")}}));
  const std::vector<platform::Drive> drives = {{disc.path().string() + "/", platform::DriveType::CdRom, "GAME"}};
  ScopedGameFolder inside(game.path());
  std::vector<DataArchive> slots(1);
  slots[0].fileName = "data01.mvc";
  std::vector<uint8_t> bytes;
  // The game folder has no data01.mvc, so the local search fails.
  ASSERT_FALSE(FetchFromArchives(slots, "a.txt", bytes));
  ASSERT_TRUE(FetchFromDiscDrives(slots, drives, "GAME", "a.txt", bytes));
  EXPECT_EQ(bytes, Data("A"));
  // After the disc hit, slot 0 keeps reading from the disc, so a plain archive search now finds
  // b.txt even in upper case.
  ASSERT_TRUE(FetchFromArchives(slots, "B.TXT", bytes));
  EXPECT_EQ(bytes, Data("B"));
}

// FetchFile searches the selected edition's archive names in the game folder. The Japanese edition
// finds data02, data04 and data05 (data02 before data04) but not data06 or tamzo1. The Chinese
// edition finds tamzo1 and tamzo2, chooses tamzo1 over data01, and does not find data04.
TEST(FetchFileTest, SearchesTheEditionsArchivesInTheGameFolder) {
  struct Case {
    resources::Edition edition;
    std::map<std::string, ArchiveEntries> archives;
    std::string name;
    std::optional<std::string> data;
  };
  const Case cases[] = {
      {resources::Edition::Japanese,
       {{"data02.mvc", {{"start.mvs", Data("two")}}}, {"data04.mvc", {{"start.mvs", Data("four")}}}}, "START.MVS",
       "two"},
      {resources::Edition::Japanese, {{"data05.mvc", {{"default.ini", Data("five")}}}}, "default.ini", "five"},
      // Only the edition's five names are searched.
      {resources::Edition::Japanese, {{"data06.mvc", {{"a.txt", Data("six")}}}}, "a.txt", std::nullopt},
      {resources::Edition::Japanese, {{"tamzo1.mvc", {{"a.txt", Data("tamzo")}}}}, "a.txt", std::nullopt},
      {resources::Edition::Chinese,
       {{"data01.mvc", {{"a.txt", Data("data01")}}}, {"tamzo1.mvc", {{"a.txt", Data("tamzo1")}}}}, "a.txt",
       "tamzo1"},
      {resources::Edition::Chinese, {{"tamzo2.mvc", {{"a.txt", Data("tamzo2")}}}}, "a.txt", "tamzo2"},
      {resources::Edition::Chinese, {{"data04.mvc", {{"a.txt", Data("data04")}}}}, "a.txt", std::nullopt},
  };
  // The volume name is saved and cleared so FetchFile does not turn to disc drives, since an unset
  // name means no disc search. Both the name and the Japanese edition are put back after the loop.
  const std::optional<std::string> savedVolumeName = fileSearchVolumeName;
  fileSearchVolumeName.reset();
  for (const Case& c : cases) {
    // The edition is chosen before the folder is entered and the slots are reset, so the slots
    // take that edition's names.
    resources::SelectEdition(c.edition);
    TempFolder game;
    for (const auto& [file, entries] : c.archives) ASSERT_TRUE(WriteArchive(game.File(file), entries));
    ScopedGameFolder inside(game.path());
    std::vector<uint8_t> bytes = Data("untouched");
    ASSERT_EQ(FetchFile(c.name, bytes), c.data.has_value()) << c.name;
    EXPECT_EQ(bytes, c.data ? Data(*c.data) : Data("untouched")) << c.name;
  }
  resources::SelectEdition(resources::Edition::Japanese);
  fileSearchVolumeName = savedVolumeName;
}

TEST(FetchFileTest, NullNameGivesNothing) {
  TempFolder game;
  // The archive does hold an entry with an empty name, so the check below shows that a null name
  // is not matched against it.
  ASSERT_TRUE(WriteArchive(game.File("data01.mvc"), {{"", Data("empty name")}}));
  ScopedGameFolder inside(game.path());
  std::vector<uint8_t> bytes = Data("untouched");
  // A default string_view has a null data pointer and size zero; FetchFile returns false and
  // leaves the buffer as it was.
  EXPECT_FALSE(FetchFile(std::string_view(), bytes));
  EXPECT_EQ(bytes, Data("untouched"));
}

}  // namespace
}  // namespace core
