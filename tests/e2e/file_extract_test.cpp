// Scripts copy archive entries out to files, directly or through the save-file dialog.
#include <gtest/gtest.h>

#include "support/archive_writer.h"
#include "support/game_run.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::RunGame;
using testsupport::TempFolder;

// Copies the characters of the text into a byte vector, so archive entries and extracted files
// compare byte for byte; an empty view gives an empty vector.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Builds an archive with two entries and a script that stores each extraction's or check's result
// in its own global flag, then reads the flags back after the run.
TEST(FileExtract, CopiesEntriesOutAndReportsWhatFailed) {
  TempFolder game;
  ASSERT_TRUE(WriteArchive((game.path() / "data01.mvc").string(),
                           {{"readme.txt", Bytes("hello from the archive")}, {"manual.txt", Bytes("manual")}}));
  // Flag 3 targets a folder that does not exist, flag 4 an entry the archive lacks; flags 5 and 6
  // each open a save-file dialog, answered in that order by the automation.
  game.Write("start.mvs",
             "GlobalFlag[1] FileExtract(\"readme.txt\")\r\n"
             "GlobalFlag[2] FileExtract(\"manual.txt\", \"copy.txt\")\r\n"
             "GlobalFlag[3] FileExtract(\"manual.txt\", \"nofolder\\copy.txt\")\r\n"
             "GlobalFlag[4] FileExtract(\"absent.txt\")\r\n"
             "GlobalFlag[5] FileExtractDialog(\"manual.txt\", \"start.txt\")\r\n"
             "GlobalFlag[6] FileExtractDialog(\"manual.txt\")\r\n"
             "GlobalFlag[7] FileExistCheck(\"copy.txt\")\r\n"
             "GlobalFlag[8] FileExistCheck(\"manual.txt\")\r\n");
  // The first dialog is answered with a name, the second is cancelled.
  auto run = RunGame(game.path(), {.automation = "file picked.txt\nfile\n"});
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;

  std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 1), 1);
  EXPECT_EQ(game.Read("readme.txt"), Bytes("hello from the archive"));
  EXPECT_EQ(GlobalFlagIn(system, 2), 1);
  EXPECT_EQ(game.Read("copy.txt"), Bytes("manual"));
  EXPECT_EQ(GlobalFlagIn(system, 3), 0) << "a folder that does not exist";
  EXPECT_EQ(GlobalFlagIn(system, 4), 0);
  // The missing entry both returns 0 and shows an error box naming it.
  EXPECT_TRUE(run.HasBoxStartingWith("ComponentFile Access Error | filename:absent.txt")) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(system, 5), 1);
  EXPECT_EQ(game.Read("picked.txt"), Bytes("manual"));
  // The dialog's suggested name is not used once the player answers with another.
  EXPECT_FALSE(game.Exists("start.txt"));
  EXPECT_EQ(GlobalFlagIn(system, 6), 0) << "a cancelled dialog writes nothing";
  // "copy.txt" was written by flag 2's extraction earlier in the same run, so the check sees it on
  // disk.
  EXPECT_EQ(GlobalFlagIn(system, 7), 1);
  EXPECT_EQ(GlobalFlagIn(system, 8), 0) << "archives are not searched";
}

}  // namespace
