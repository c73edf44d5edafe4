// Windows-style names on the POSIX file system: separators, letter case, wildcards and names that try to
// leave the game folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;

// Each test gets a fresh folder holding Data/Sub/File.TXT and the empty Data/Empty, so lookups
// have real mixed-case names to match against.
class FilePathTest : public testing::Test {
 protected:
  void SetUp() override {
    folder.Write("Data/Sub/File.TXT", "x");
    folder.MakeFolder("Data/Empty");
  }
  void TearDown() override {
    // Restores Shift-JIS after each test because the trail-byte test leaves GB2312 selected for
    // the whole process.
    platform::SelectCodePage(platform::CodePage::ShiftJis);
  }

  testsupport::WorkingTempFolder folder;  // the working directory while the test runs
};

struct ResolveCase {
  std::string name;
  std::string expected;
};

TEST_F(FilePathTest, ResolvesComponentsAsWindowsWould) {
  // Components that exist take the case found on disk, while missing ones are kept as typed. "."
  // and ".." are folded, and both separators, doubled or not, become one "/", e.g.
  // "data\\\\sub//file.txt" becomes "Data/Sub/File.TXT". A ".." above the start is kept, and
  // "data/.." folds to ".".
  const ResolveCase cases[] = {
      {"Data/Sub/File.TXT", "Data/Sub/File.TXT"},
      {"data\\sub\\file.txt", "Data/Sub/File.TXT"},
      {"DATA/SUB/FILE.TXT", "Data/Sub/File.TXT"},
      {"data\\\\sub//file.txt", "Data/Sub/File.TXT"},
      {".\\data\\.\\sub\\..\\SUB\\file.txt", "Data/Sub/File.TXT"},
      {"data/sub/new.txt", "Data/Sub/new.txt"},        // about to be created: kept as given
      {"data/Missing/Deeper.txt", "Data/Missing/Deeper.txt"},
      {"data\\", "Data"},
      {"data/empty/..", "Data"},
      {"..\\x", "../x"},
      {"", ""},
      {".", "."},
      {"data/..", "."},
  };
  for (const ResolveCase& c : cases) EXPECT_EQ(platform::ResolvePath(c.name), c.expected) << c.name;
}

TEST_F(FilePathTest, AbsoluteNamesStayAbsolute) {
  const std::string here = folder.path().string();
  EXPECT_EQ(platform::ResolvePath(here + "/data/SUB/file.txt"), here + "/Data/Sub/File.TXT");
  // ".." at the root stays at "/".
  EXPECT_EQ(platform::ResolvePath("/.."), "/");
}

TEST_F(FilePathTest, NameIsCutAtItsFirstZeroByte) {
  // The s suffix keeps the zero byte inside the string; without it the literal would already end
  // at "data" and the cut would never be exercised.
  EXPECT_EQ(platform::ResolvePath("data\0/../.."s), "Data");
}

TEST_F(FilePathTest, TrailByteThatLooksLikeASeparatorIsPartOfTheName) {
  struct Case {
    platform::CodePage codePage;
    std::string folderBytes;  // a double-byte character whose trail byte is "\"
    std::string folderUtf8;
  };
  const Case cases[] = {
      {platform::CodePage::ShiftJis, "\x95\x5C", "表"},
      {platform::CodePage::Gb2312, "\x81\x5C", "乗"},
  };
  // Each code page is selected before its folder is written and looked up, since the same bytes
  // read as a different character under each.
  for (const Case& c : cases) {
    platform::SelectCodePage(c.codePage);
    folder.Write(c.folderUtf8 + "/Inner.txt", "x");
    // Taken byte by byte, 0x5C would split the name; read as part of a code-page character it
    // stays in one component, and "inner.txt" still matches Inner.txt regardless of case.
    EXPECT_EQ(platform::ResolvePath(c.folderBytes + "\\inner.txt"), c.folderUtf8 + "/Inner.txt");
    EXPECT_TRUE(platform::FileExistsPlain(c.folderBytes + "\\INNER.TXT"));
    EXPECT_TRUE(platform::DirectoryExistsPlain(c.folderBytes));
  }
}

TEST_F(FilePathTest, CodePageNamesBecomeUtf8OnDisk) {
  folder.Write("セーブ.dat", "x");
  // The code-page bytes are converted to UTF-8 before matching, and ".DAT" still finds ".dat".
  EXPECT_EQ(platform::ResolvePath("\x83\x5A\x81\x5B\x83\x75.DAT"), "セーブ.dat");
}

TEST_F(FilePathTest, GamePathsStayInsideTheWorkingDirectory) {
  struct Case {
    std::string name;
    bool accepted;
    std::string path;
  };
  // Accepted names must stay at or below the working directory after folding. Absolute names,
  // drive letters and any ".." that climbs above it are refused, e.g. "a\\b\\..\\..\\..\\b" goes
  // down two and up three. Zero bytes cut first, so "a\0/../../etc" is just "a" and "..\0abc" just
  // "..".
  const Case cases[] = {
      {"data\\sub\\file.txt", true, "Data/Sub/File.TXT"},
      {"data/../data/sub", true, "Data/Sub"},
      {"sub/..", true, "."},
      {".\\x.dat", true, "x.dat"},
      {"a\0/../../etc"s, true, "a"},
      {"/etc/passwd", false, ""},
      {"\\windows\\win.ini", false, ""},
      {"C:\\save.dat", false, ""},
      {"c:save.dat", false, ""},
      {"..", false, ""},
      {"..\\x", false, ""},
      {"data/../../x", false, ""},
      {"a\\b\\..\\..\\..\\b", false, ""},
      {"..\0abc"s, false, ""},
  };
  for (const Case& c : cases) {
    // Seeded with a marker; the path is compared only for accepted names, so what a refusal leaves
    // in it is not checked.
    std::string path = "unchanged";
    EXPECT_EQ(platform::ResolveGamePath(c.name, path), c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_EQ(path, c.path) << c.name;
    }
  }
}

class FindFilesTest : public FilePathTest {
 protected:
  void SetUp() override {
    FilePathTest::SetUp();
    folder.Write("Save01.dat", "x");
    folder.Write("save02.DAT", "x");
    folder.Write("other.txt", "x");
    folder.Write("README", "x");
    folder.MakeFolder("SaveDir");
  }
};

TEST_F(FindFilesTest, WildcardsMatchIgnoringCase) {
  struct Case {
    std::string pattern;
    std::vector<std::string> expected;  // in byte order of the names on disk
  };
  // Matching ignores case, "?" is exactly one character, and "*.*" also matches names with no dot,
  // such as README and Data. Results sort by bytes, so upper-case initials come first. A folder in
  // the pattern is kept as typed; only the matched leaf takes its on-disk case.
  const Case cases[] = {
      {"save*.dat", {"Save01.dat", "save02.DAT"}},
      {"SAVE0?.DAT", {"Save01.dat", "save02.DAT"}},
      {"save0?", {}},
      {"*.TXT", {"other.txt"}},
      {"*.*", {"Data", "README", "Save01.dat", "SaveDir", "other.txt", "save02.DAT"}},
      {"readme.*", {"README"}},
      {"save*", {"Save01.dat", "SaveDir", "save02.DAT"}},
      {"?", {}},
      {"nothing*", {}},
      {"data\\sub\\*.txt", {"data\\sub\\File.TXT"}},
      {"DATA/*", {"DATA/Empty", "DATA/Sub"}},
      {"missing\\*", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FindFiles(c.pattern), c.expected) << c.pattern;
}

TEST_F(FindFilesTest, PlainNamesAreLookedUpDirectly) {
  struct Case {
    std::string pattern;
    std::vector<std::string> names;
    bool isDirectory;
  };
  // Names without wildcards are looked up as one entry and returned as typed apart from the leaf's
  // disk case. "." and "data\\.." come back unchanged, and a name ending in a separator finds
  // nothing.
  const Case cases[] = {
      {"SAVE01.DAT", {"Save01.dat"}, false},
      {"savedir", {"SaveDir"}, true},
      {"data\\SUB", {"data\\Sub"}, true},
      {".", {"."}, true},
      {"data\\..", {"data\\.."}, true},
      {"absent.dat", {}, false},
      {"data\\", {}, false},
  };
  for (const Case& c : cases) {
    const std::vector<platform::FoundFile> found = platform::FindFileEntries(c.pattern);
    std::vector<std::string> names;
    for (const platform::FoundFile& f : found) names.push_back(f.name);
    EXPECT_EQ(names, c.names) << c.pattern;
    if (!found.empty()) {
      // Only the first entry's kind is checked, as every case here yields at most one entry.
      EXPECT_EQ(found[0].isDirectory, c.isDirectory) << c.pattern;
    }
  }
}

TEST_F(FindFilesTest, ResultsAreCodePageNames) {
  folder.Write("セーブ01.dat", "x");
  const std::vector<std::string> found = platform::FindFiles("*01.dat");
  const std::vector<std::string> expected = {"Save01.dat", "\x83\x5A\x81\x5B\x83\x75" "01.dat"};
  EXPECT_EQ(found, expected);
  // "?" stands for one character, whatever its width in bytes.
  EXPECT_EQ(platform::FindFiles("???01.dat").size(), 1u);
}

}  // namespace
