// The "SYSTEM CONFIG" dialog of "-systemconfig" and the game's cursor files, run in the real program:
// what the dialog leaves in "System.dat", and cursors loaded from the archives without temporary files
// and without harm from hostile ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/byte_fields.h"
#include "support/archive_writer.h"
#include "support/cursor_writer.h"
#include "support/game_run.h"
#include "support/temporary_directory.h"

namespace {

using testsupport::RunGame;
using testsupport::TempFolder;

// Offsets of the four choices in "System.dat"'s header.
constexpr size_t FullScreenOffset = 40;
constexpr size_t RenderModeOffset = 92;
constexpr size_t KeepResolutionOffset = 96;
constexpr size_t VerticalSyncOffset = 100;

// The fields follow the order the dialog cases list them in (render mode, keep resolution,
// vertical sync, full screen), not the order of their offsets.
struct Choices {
  uint32_t renderMode = 0;
  uint32_t keepResolution = 0;
  uint32_t verticalSync = 0;
  uint32_t fullScreen = 0;
  // Defaulted equality compares all four fields, so one EXPECT_EQ checks the whole set.
  bool operator==(const Choices&) const = default;
};

// Lets gtest print both sides of a failed comparison readably.
std::ostream& operator<<(std::ostream& out, const Choices& c) {
  return out << "{render " << c.renderMode << ", keep " << c.keepResolution << ", vsync " << c.verticalSync
             << ", full " << c.fullScreen << "}";
}

// Reads the fields back in the struct's order; full screen comes last even though its offset comes
// first.
Choices StoredChoices(const TempFolder& game) {
  const std::vector<uint8_t> data = game.Read("System.dat");
  return {testsupport::ReadU32(data, RenderModeOffset), testsupport::ReadU32(data, KeepResolutionOffset),
          testsupport::ReadU32(data, VerticalSyncOffset), testsupport::ReadU32(data, FullScreenOffset)};
}

// A game folder whose "System.dat" holds the choices (written by a first run, then patched).
void StoreChoices(const TempFolder& game, const Choices& choices) {
  // A first run creates a default System.dat. Only the four fields are then overwritten; every
  // other byte is kept.
  const auto run = RunGame(game.path());
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  std::vector<uint8_t> data = game.Read("System.dat");
  // The file must reach past the last field, which ends at offset 100 + 4.
  ASSERT_GT(data.size(), VerticalSyncOffset + 4);
  platform::WriteU32(data.data() + RenderModeOffset, choices.renderMode);
  platform::WriteU32(data.data() + KeepResolutionOffset, choices.keepResolution);
  platform::WriteU32(data.data() + VerticalSyncOffset, choices.verticalSync);
  platform::WriteU32(data.data() + FullScreenOffset, choices.fullScreen);
  game.Write("System.dat", data);
}

// Each case gives a name, the stored choices to start from, the automation that presses the
// dialog's controls, the choices expected afterwards, the command-line argument, and the edition.
struct DialogCase {
  std::string name;
  Choices start;
  std::string presses;  // automation script
  Choices end;
  std::string argument = "-systemconfig";
  bool chinese = false;
};

// Makes gtest show the case name instead of the struct's bytes.
void PrintTo(const DialogCase& test, std::ostream* out) { *out << test.name; }

class SystemConfigRun : public ::testing::TestWithParam<DialogCase> {};

TEST_P(SystemConfigRun, LeavesSystemDataAsThePlayerChose) {
  const DialogCase& test = GetParam();
  TempFolder game;
  // This first run has no argument, so the dialog run below starts from the patched file.
  StoreChoices(game, test.start);
  const auto run = RunGame(game.path(), {.automation = test.presses,
                                         .arguments = {test.argument},
                                         .chineseEdition = test.chinese});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(StoredChoices(game), test.end);
}

// As the cases show: OK (dialog 1) stores the choices; Cancel (dialog 2), closing (menu 0) and an
// empty automation all keep the start values; an untouched OK keeps render mode 5. The argument
// matches in any letter case but must be the whole word.
INSTANTIATE_TEST_SUITE_P(
    Dialog, SystemConfigRun,
    ::testing::Values(
        DialogCase{"DefaultsThenOk", {1, 1, 1, 1}, "wait-input\ndialog 1015\ndialog 1\n", {0, 0, 0, 1}},
        DialogCase{"EveryChoiceThenOk", {0, 0, 0, 0}, "dialog 1012\ndialog 1010\ndialog 1014\ndialog 1016\ndialog 1\n",
                   {1, 1, 1, 1}},
        DialogCase{"ChangesThenCancel", {1, 0, 1, 0}, "dialog 1011\ndialog 1010\ndialog 1016\ndialog 2\n", {1, 0, 1, 0}},
        DialogCase{"ChangesThenClose", {0, 1, 0, 1}, "dialog 1012\ndialog 1010\nmenu 0\n", {0, 1, 0, 1}},
        DialogCase{"UntouchedOkKeepsARenderModeOutsideTheRadioButtons", {5, 1, 0, 1}, "dialog 1\n", {5, 1, 0, 1}},
        DialogCase{"NothingToAnswerTheDialogCancelsIt", {1, 1, 1, 1}, "", {1, 1, 1, 1}},
        DialogCase{"TheWordInAnyLetterCase", {0, 0, 0, 0}, "dialog 1012\ndialog 1\n", {1, 0, 0, 0}, "-SystemConfig"},
        DialogCase{"AWordWithMoreAroundItOpensNothing", {0, 0, 0, 0}, "dialog 1012\ndialog 1\n", {0, 0, 0, 0},
                   "-systemconfig2"},
        DialogCase{"TheChineseEdition", {1, 0, 0, 0}, "dialog 1015\ndialog 1014\ndialog 1\n", {0, 0, 1, 0},
                   "-systemconfig", true}),
    [](const auto& info) { return info.param.name; });

TEST(CursorFiles, ACursorOnlyInTheArchiveLoadsWithoutATemporaryFile) {
  testsupport::CursorPicture picture;
  picture.width = picture.height = 32;
  picture.hotspotX = 1;
  picture.pixels = testsupport::FilledPixels(32, 32, 0xFF20A040);
  testsupport::AnimatedCursorParts hand;
  // Two identical frames make the animated cursor.
  hand.frames = {testsupport::WriteCursorFile({picture}), testsupport::WriteCursorFile({picture})};
  TempFolder game;
  // The cursors exist only inside data01.mvc, never as loose files in the folder.
  ASSERT_TRUE(WriteArchive(game.File("data01.mvc"), {{"arrow.cur", testsupport::WriteCursorFile({picture})},
                                                     {"hand.ani", testsupport::WriteAnimatedCursorFile(hand)}}));
  game.Write("default.ini", std::string("NomalCursor = arrow.cur\nSelectCursor = hand.ani\n"));
  game.Write("start.mvs", "KeyWait()\r\n");
  // Checked with Empty() after the run: loading the cursors must leave no temporary file.
  testsupport::TemporaryDirectoryScope temporary;
  // Once a picture has been presented and the game waits for the player, its window is shown (a box may come
  // before the window): the mouse over it shows its cursor; then the window is closed.
  const auto run = RunGame(game.path(), {.automation = "wait-frames 1 120000\nwait-input\nmove 10 10\nmove 20 20\nbox OK\nclose\n"});
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_TRUE(temporary.Empty());
  // The cursor is not unpacked into the game folder either.
  EXPECT_FALSE(game.Exists("arrow.cur"));
}

TEST(CursorFiles, HostileCursorFilesNeverCrashTheProgram) {
  testsupport::CursorPicture picture;
  picture.width = picture.height = 16;
  picture.bitCount = 4;
  picture.pixels = testsupport::FilledPixels(16, 16, 0xFFFF0000);
  const std::vector<uint8_t> good = testsupport::WriteCursorFile({picture});
  testsupport::AnimatedCursorParts parts;
  parts.frames = {good, good};
  // The sequence shows frame 0 once, then frame 1 twice.
  parts.sequence = {0, 1, 1};
  const std::vector<uint8_t> animated = testsupport::WriteAnimatedCursorFile(parts);

  // Each damaged at a few places: sizes, counts and offsets turned huge, the file cut short.
  ArchiveEntries entries;
  std::string ini;
  int index = 0;
  for (const std::vector<uint8_t>* file : {&good, &animated}) {
    // Each offset is overwritten with each of the four values.
    for (size_t offset : {2u, 4u, 8u, 12u, 18u, 26u, 30u, 34u, 40u, 54u, 60u}) {
      for (uint32_t value : {0u, 0xFFFFFFFFu, 0x7FFFFFF0u, 0x100u}) {
        std::vector<uint8_t> damaged = *file;
        // A 4-byte write here would pass the end of the file, so the pair is skipped and uses no
        // index.
        if (offset + 4 > damaged.size()) continue;
        platform::WriteU32(damaged.data() + offset, value);
        // The index keeps names unique across both files and the cut-short copies.
        const std::string name = "bad" + std::to_string(index++) + ".cur";
        entries.emplace_back(name, damaged);
        // The two ini keys alternate by index, so damaged files reach both kinds of cursor.
        ini += (index % 2 == 0 ? "NomalCursor = " : "SelectCursor = ") + name + "\n";
      }
    }
    const std::string cut = "cut" + std::to_string(index++) + ".cur";
    // Only the first half of the file.
    entries.emplace_back(cut, std::vector<uint8_t>(file->begin(), file->begin() + static_cast<long>(file->size() / 2)));
    ini += "NomalCursor = " + cut + "\n";
  }
  TempFolder game;
  ASSERT_TRUE(WriteArchive(game.File("data01.mvc"), entries));
  game.Write("default.ini", ini);
  // A plain run: loading these files must neither hang the program nor make it exit with an error.
  const auto run = RunGame(game.path());
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
}

}  // namespace
