// File and directory tests, directory trees and the local times of a file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/codepage.h"
#include "core/file_utils.h"
#include "support/temp_folder.h"

namespace {

// Names are picked for wildcards: "Data*" hits a folder and a file, and "Only*" hits folders only.
// Only1 stays empty.
class FileUtilsTest : public testing::Test {
 protected:
  void SetUp() override {
    folder.Write("Save.dat", "x");
    folder.MakeFolder("Folder");
    folder.MakeFolder("Data1");
    folder.Write("Data2.txt", "x");
    folder.MakeFolder("Only1");
    folder.MakeFolder("Only2");
    folder.Write("Folder/Inner.txt", "x");
  }

  testsupport::WorkingTempFolder folder;  // the working directory while the test runs
};

// Matching ignores case and takes either separator. A wildcard counts only if one match is a file:
// "Only*" fails, "Data*" passes. A trailing separator or an empty name fails.
TEST_F(FileUtilsTest, FileExistsNeedsAMatchThatIsNoDirectory) {
  struct Case {
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {"Save.dat", true},       {"SAVE.DAT", true},         {"Folder", false},
      {"Only*", false},         {"Data*", true},            {"*.dat", true},
      {"?ave.dat", true},       {"nothing", false},         {"folder\\inner.TXT", true},
      {"folder/*", true},       {"folder\\", false},        {"", false},
      {"only1\\*", false},
  };
  for (const Case& c : cases) EXPECT_EQ(core::FileExists(c.name), c.expected) << c.name;
}

// One trailing separator is allowed, but two are not. A wildcard counts only if it matches a
// folder ("Save*" matches only a file).
TEST_F(FileUtilsTest, DirectoryExistsTakesOneTrailingSeparator) {
  struct Case {
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {"Folder", true}, {"folder\\", true}, {"FOLDER/", true},  {"folder\\\\", false}, {"Save.dat", false},
      {"Only*", true},  {"Save*", false},   {"missing", false}, {".", true},           {"", false},
      {"\\", false},
  };
  for (const Case& c : cases) EXPECT_EQ(core::DirectoryExists(c.name), c.expected) << c.name;
}

// Existing levels are matched without regard to case, so "folder\New\deeper" goes into "Folder". A
// file in the way fails. In the Shift-JIS case each second byte is 0x5C, the backslash byte, yet
// two levels are expected.
TEST_F(FileUtilsTest, CreateDirectoryTreeMakesEveryLevel) {
  struct Case {
    std::string path;
    bool expected;
    std::string onDisk;  // the directory that must exist afterwards (UTF-8)
  };
  const std::string absolute = (folder.path() / "abs").string();
  const Case cases[] = {
      {"a\\b\\c", true, "a/b/c"},
      {"x/y/z/", true, "x/y/z"},
      {"Folder", true, "Folder"},
      {"folder\\New\\deeper", true, "Folder/New/deeper"},
      {absolute + "/one/two", true, "abs/one/two"},
      {"\x95\x5C\\\x95\x5C", true, "表/表"},
      {"Save.dat\\sub", false, ""},
      {"Save.dat", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::CreateDirectoryTree(c.path), c.expected) << c.path;
    if (c.expected) {
      EXPECT_TRUE(std::filesystem::is_directory(c.onDisk)) << c.path;
    }
  }
  EXPECT_FALSE(std::filesystem::exists("folder"));  // the existing "Folder" was used, not a new one
}

// The times come back as local time in 100 ns ticks since 1601: (1000000000 + 32400 + 11644473600)
// × 10^7 under JST-9. The creation time is not set by utimensat, so it is only checked to be
// non-zero. The name lookup ignores case.
TEST_F(FileUtilsTest, LocalFileTimesOfASaveFile) {
  const char* oldZone = std::getenv("TZ");
  const std::string savedZone = oldZone != nullptr ? oldZone : "";
  setenv("TZ", "JST-9", 1);
  tzset();
  const timespec when[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "Save.dat", when, 0), 0);
  uint64_t creation = 1;
  uint64_t access = 1;
  uint64_t write = 1;
  EXPECT_TRUE(core::GetLocalFileTimes("SAVE.DAT", &creation, &access, &write));
  const uint64_t expected = (1000000000ull + 9 * 3600 + 11644473600ull) * 10000000ull;
  EXPECT_EQ(write, expected);
  EXPECT_EQ(access, expected);
  EXPECT_NE(creation, 0u);
  write = 1;
  EXPECT_TRUE(core::GetLocalFileTimes("save.dat", nullptr, nullptr, &write));
  EXPECT_EQ(write, expected);
  if (oldZone != nullptr) {
    setenv("TZ", savedZone.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();

  // A missing file and a folder both fail, and each requested time is set to 0 over the earlier 1.
  for (const char* name : {"missing.dat", "Folder"}) {
    creation = access = write = 1;
    EXPECT_FALSE(core::GetLocalFileTimes(name, &creation, &access, &write)) << name;
    EXPECT_EQ(creation, 0u) << name;
    EXPECT_EQ(access, 0u) << name;
    EXPECT_EQ(write, 0u) << name;
  }
  // Null outputs are accepted on failure as well.
  EXPECT_FALSE(core::GetLocalFileTimes("missing.dat", nullptr, nullptr, nullptr));
}

}  // namespace
