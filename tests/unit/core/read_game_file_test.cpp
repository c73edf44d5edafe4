// ReadGameFile: the archives before the game folder, names outside the folder counted as missing, and the
// readers' retry box only where the loader asks for it.
#include "core/read_game_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fetch_file.h"
#include "support/archive_writer.h"
#include "support/box_answers.h"
#include "temp_work_folder.h"

namespace core {
namespace {

// Tests the order in which ReadGameFile looks for a name, and how it handles missing names. The
// fixture resets the archive slots around each test and works in a TempWorkFolder. One test writes
// data01.mvc and loose files; the other prepares box answers and reads the box lines back from
// stderr.
std::vector<uint8_t> Data(std::string_view text) { return {text.begin(), text.end()}; }

class ReadGameFileTest : public testing::Test {
 protected:
  // Resetting at both ends keeps a data01.mvc from another test out of this one.
  void SetUp() override { ResetArchives(); }
  void TearDown() override { ResetArchives(); }

  TempWorkFolder folder;
};

TEST_F(ReadGameFileTest, TheArchivesComeBeforeTheFolderAndTheFolderBeforeAnyBox) {
  ASSERT_TRUE(WriteArchive("data01.mvc", {{"both.txt", Data("archive")}}));
  folder.Write("both.txt", Data("folder"));
  folder.Write("Folder.TXT", Data("only in the folder"));
  // Both modes must give the same bytes and print nothing, since every file here is found.
  for (MissingFile missing : {MissingFile::RetryBox, MissingFile::Silent}) {
    std::vector<uint8_t> bytes;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ReadGameFile("both.txt", bytes, missing));
    EXPECT_EQ(bytes, Data("archive"));
    // This is found through the loose file "Folder.TXT", so the folder is searched ignoring letter
    // case.
    EXPECT_TRUE(ReadGameFile("folder.txt", bytes, missing));
    EXPECT_EQ(bytes, Data("only in the folder"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

TEST_F(ReadGameFileTest, AMissingFileShowsTheRetryBoxOnlyWhenAskedFor) {
  struct Case {
    const char* name;
    MissingFile missing;
    const char* answers;  // the automation's answers to the boxes
    int boxes;            // boxes shown, the last one answered Ignore
  };
  // Names that leave the folder, by ".." or by an absolute path, are treated as missing even when
  // such a file exists, so they show the same box as a missing name.
  const Case cases[] = {
      {"missing.txt", MissingFile::Silent, "", 0},
      {"..\\outside.txt", MissingFile::Silent, "", 0},
      {"/etc/hostname", MissingFile::Silent, "", 0},
      {"missing.txt", MissingFile::RetryBox, "", 1},
      {"missing.txt", MissingFile::RetryBox, "box Retry\nbox Retry\n", 3},
      {"..\\outside.txt", MissingFile::RetryBox, "", 1},
  };
  for (const Case& c : cases) {
    // Without prepared answers the box is answered Ignore, so one box is shown; each prepared
    // Retry shows it once more.
    if (c.answers[0] != '\0') testsupport::PrepareBoxAnswers(c.answers);
    std::vector<uint8_t> bytes = Data("untouched");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadGameFile(c.name, bytes, c.missing)) << c.name;
    const std::string log = testing::internal::GetCapturedStderr();
    // A failed read must leave the caller's buffer as it was.
    EXPECT_EQ(bytes, Data("untouched")) << c.name;
    const std::string box = std::string("box: File Access Error | filename:") + c.name +
                            "\\nerrorcode:2\\n\\nerrorcomment:No such file or directory";
    std::string expected;
    // Two Retry answers give three boxes: the first two are logged with Retry and the last with
    // Ignore.
    for (int i = 1; i <= c.boxes; ++i) expected += box + (i < c.boxes ? " | Retry\n" : " | Ignore\n");
    EXPECT_EQ(log, expected) << c.name << " " << c.answers;
  }
}

}  // namespace
}  // namespace core
