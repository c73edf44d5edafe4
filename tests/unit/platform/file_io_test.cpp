// Reading and writing files, copies, renames, file times and the last error.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "support/file_size_limit.h"
#include "support/folder_names.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;

class FileIoTest : public testing::Test {
 protected:
  testsupport::WorkingTempFolder folder;  // the working directory while the test runs
};

TEST_F(FileIoTest, WrittenBytesReadBack) {
  platform::File file;
  ASSERT_TRUE(file.Open("Out.bin", platform::File::Mode::Write));
  const std::string data = "hello\0world"s.substr(0, 11);
  ASSERT_TRUE(file.Write(data.data(), data.size()));
  ASSERT_TRUE(file.Flush());
  EXPECT_EQ(file.Size(), 11);
  EXPECT_EQ(file.Position(), 11);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(folder.ReadText("Out.bin"), data);

  ASSERT_TRUE(file.Open("out.BIN", platform::File::Mode::Read));
  char buffer[5];
  ASSERT_TRUE(file.Seek(6));
  ASSERT_TRUE(file.Read(buffer, 5));
  EXPECT_EQ(std::string(buffer, 5), "world");
}

TEST_F(FileIoTest, ShortReadIsAFailure) {
  folder.Write("short.bin", "abc");
  platform::File file;
  ASSERT_TRUE(file.Open("short.bin", platform::File::Mode::Read));
  char buffer[8];
  EXPECT_FALSE(file.Read(buffer, 4));
  EXPECT_NE(platform::LastErrorCode(), 0);
  ASSERT_TRUE(file.Seek(1));
  size_t done = 99;
  ASSERT_TRUE(file.ReadSome(buffer, sizeof buffer, done));
  EXPECT_EQ(done, 2u);
  ASSERT_TRUE(file.ReadSome(buffer, sizeof buffer, done));
  EXPECT_EQ(done, 0u);
}

TEST_F(FileIoTest, OpenModes) {
  folder.Write("existing.txt", "old contents");
  folder.MakeFolder("folder");
  struct Case {
    const char* name;
    platform::File::Mode mode;
    bool opens;
    int error;              // errno when it does not open
    const char* afterward;  // contents of the file afterwards (null: no such file)
  };
  const Case cases[] = {
      {"existing.txt", platform::File::Mode::Read, true, 0, "old contents"},
      {"missing.txt", platform::File::Mode::Read, false, ENOENT, nullptr},
      {"existing.txt", platform::File::Mode::Write, true, 0, ""},
      {"created.txt", platform::File::Mode::Write, true, 0, ""},
      {"EXISTING.TXT", platform::File::Mode::ReadWrite, true, 0, "old contents"},
      {"missing.txt", platform::File::Mode::ReadWrite, false, ENOENT, nullptr},
      {"made.txt", platform::File::Mode::OpenOrCreate, true, 0, ""},
      {"folder", platform::File::Mode::Read, false, EISDIR, nullptr},
      {"nofolder\\x.txt", platform::File::Mode::Write, false, ENOENT, nullptr},
  };
  for (const Case& c : cases) {
    folder.Write("existing.txt", "old contents");
    platform::File file;
    EXPECT_EQ(file.Open(c.name, c.mode), c.opens) << c.name;
    EXPECT_EQ(file.IsOpen(), c.opens) << c.name;
    if (!c.opens) {
      EXPECT_EQ(platform::LastErrorCode(), c.error) << c.name;
    }
    file.Close();
    if (c.afterward != nullptr) {
      EXPECT_EQ(folder.ReadText(platform::ResolvePath(c.name)), c.afterward) << c.name;
    }
  }
}

TEST_F(FileIoTest, FailedOpenKeepsTheOpenFile) {
  folder.Write("first.txt", "first");
  platform::File file;
  ASSERT_TRUE(file.Open("first.txt", platform::File::Mode::Read));
  EXPECT_FALSE(file.Open("missing.txt", platform::File::Mode::Read));
  char buffer[5];
  ASSERT_TRUE(file.Read(buffer, 5));
  EXPECT_EQ(std::string(buffer, 5), "first");
}

TEST_F(FileIoTest, OperationsOnAClosedFileFail) {
  platform::File file;
  char byte = 0;
  EXPECT_FALSE(file.Read(&byte, 1));
  EXPECT_EQ(platform::LastErrorCode(), EBADF);
  EXPECT_FALSE(file.Write(&byte, 1));
  EXPECT_FALSE(file.Seek(0));
  EXPECT_FALSE(file.Flush());
  EXPECT_EQ(file.Size(), -1);
  EXPECT_EQ(file.Position(), -1);
  EXPECT_TRUE(file.Close());
}

TEST_F(FileIoTest, CopyReplacesTheDestination) {
  folder.Write("Source.dat", "new bytes");
  folder.Write("Dest.dat", "old destination bytes");
  ASSERT_TRUE(platform::CopyFile("source.dat", "DEST.DAT"));
  EXPECT_EQ(folder.ReadText("Dest.dat"), "new bytes");
  EXPECT_EQ(folder.ReadText("Source.dat"), "new bytes");
  ASSERT_TRUE(platform::CopyFile("source.dat", "fresh.dat"));
  EXPECT_EQ(folder.ReadText("fresh.dat"), "new bytes");
}

TEST_F(FileIoTest, FailedCopyLeavesTheDestinationAlone) {
  folder.Write("Dest.dat", "keep me");
  EXPECT_FALSE(platform::CopyFile("missing.dat", "Dest.dat"));
  EXPECT_EQ(platform::LastErrorCode(), ENOENT);
  EXPECT_EQ(folder.ReadText("Dest.dat"), "keep me");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST_F(FileIoTest, ASecondNameKeepsWhatTheFileHeldBeforeItWasReplaced) {
  folder.Write("Game.dat", "old bytes");
  folder.Write("Game.dat.bak", "stale copy");
  ASSERT_TRUE(platform::KeepUnderSecondName("game.dat", "GAME.DAT.BAK"));
  EXPECT_EQ(folder.ReadText("Game.dat.bak"), "old bytes");
  // The file is replaced whole, as the system files are: the second name still holds the old bytes.
  const std::string newBytes = "new bytes";
  ASSERT_EQ(platform::ReplaceFileContents("Game.dat", std::span(reinterpret_cast<const uint8_t*>(newBytes.data()),
                                                                newBytes.size())),
            platform::FileReplacement::Replaced);
  EXPECT_EQ(folder.ReadText("Game.dat"), "new bytes");
  EXPECT_EQ(folder.ReadText("Game.dat.bak"), "old bytes");

  // Without a file to keep, the destination stays as it was and nothing else is left behind.
  EXPECT_FALSE(platform::KeepUnderSecondName("missing.dat", "Game.dat.bak"));
  EXPECT_EQ(platform::LastErrorCode(), ENOENT);
  EXPECT_EQ(folder.ReadText("Game.dat.bak"), "old bytes");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2);
}

// After a write that failed once its second name was made, the destination already is a second name of
// the file, and renaming onto it does nothing (both names are one file): the name it came through must
// not stay behind, however often that repeats.
TEST_F(FileIoTest, ASecondNameMadeAgainLeavesNoOtherName) {
  folder.Write("Game.dat", "old bytes");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(platform::KeepUnderSecondName("Game.dat", "Game.dat.bak"));
  EXPECT_EQ(testsupport::NamesIn("."), (std::set<std::string>{"Game.dat", "Game.dat.bak"}));
  EXPECT_EQ(folder.ReadText("Game.dat.bak"), "old bytes");
}

// A copy, a second name or a replaced content cut short (the process killed) leaves its temporary beside
// the destination:
// the destination's name, ".tmp-" and six letters or digits. The next one onto that destination removes
// such names and nothing else: not a player's own copy, not another file's temporary, not a folder.
TEST_F(FileIoTest, WhatACutShortCopyLeftGoesWithTheNextOne) {
  using Replace = bool (*)(std::string_view, std::string_view);
  const Replace replaceContents = [](std::string_view, std::string_view to) {
    const std::string bytes = "new bytes";
    return platform::ReplaceFileContents(to, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) ==
           platform::FileReplacement::Replaced;
  };
  const std::pair<const char*, Replace> operations[] = {{"copy", platform::CopyFile},
                                                        {"second name", platform::KeepUnderSecondName},
                                                        {"content replaced", replaceContents}};
  const std::set<std::string> otherFiles = {"Dest.dat.tmp", "Dest.dat.backup", "Dest.dat.Ab3dE9", "Dest.dat.tmp-Ab3dE",
                                            "Dest.dat.tmp-Ab3dE9x", "Dest.dat.tmp-Ab-dE9", "Other.dat.tmp-Ab3dE9"};
  for (const auto& [name, replace] : operations) {
    SCOPED_TRACE(name);
    for (const std::string& entry : testsupport::NamesIn(".")) std::filesystem::remove_all(entry);
    folder.Write("Source.dat", "new bytes");
    folder.Write("Dest.dat", "old bytes");
    folder.Write("Dest.dat.tmp-Ab3dE9", "half a copy");
    folder.Write("Dest.dat.tmp-000000", "");
    std::filesystem::create_hard_link("Source.dat", "Dest.dat.tmp-qwErTy");
    for (const std::string& other : otherFiles) folder.Write(other, "not ours");
    folder.MakeFolder("Dest.dat.tmp-Zz9Zz9");

    ASSERT_TRUE(replace("source.dat", "DEST.DAT"));
    std::set<std::string> expected = otherFiles;
    expected.insert({"Source.dat", "Dest.dat", "Dest.dat.tmp-Zz9Zz9"});
    EXPECT_EQ(testsupport::NamesIn("."), expected);
    EXPECT_EQ(folder.ReadText("Dest.dat"), "new bytes");
    EXPECT_EQ(folder.ReadText("Dest.dat.backup"), "not ours");
  }
}

// A file's content replaced whole: a new file gets the usual permissions, an existing one its new bytes;
// a write that fails (past the file size limit here) or a temporary that cannot be made leaves the old
// content and no other name, and says which of the two went wrong.
TEST_F(FileIoTest, AReplacedContentIsOldOrNewAndLeavesNoOtherName) {
  auto replace = [](std::string_view name, const std::string& bytes) {
    return platform::ReplaceFileContents(name, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  };
  const mode_t umaskBefore = umask(027);
  EXPECT_EQ(replace("New.dat", "first"), platform::FileReplacement::Replaced);
  umask(umaskBefore);
  struct stat status {};
  ASSERT_EQ(stat("New.dat", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u) << "a new file's permissions, as a plain create gives them";
  EXPECT_EQ(replace("NEW.DAT", "second"), platform::FileReplacement::Replaced);
  EXPECT_EQ(folder.ReadText("New.dat"), "second");
  EXPECT_EQ(testsupport::NamesIn("."), std::set<std::string>{"New.dat"});

  {
    const testsupport::FileSizeLimit limit(4);
    EXPECT_EQ(replace("New.dat", "too long for the limit"), platform::FileReplacement::WriteFailed);
    EXPECT_EQ(platform::LastErrorCode(), EFBIG);
  }
  EXPECT_EQ(folder.ReadText("New.dat"), "second");
  EXPECT_EQ(replace("missing/New.dat", "third"), platform::FileReplacement::TemporaryRefused);
  EXPECT_EQ(platform::LastErrorCode(), ENOENT);
  EXPECT_EQ(testsupport::NamesIn("."), std::set<std::string>{"New.dat"});
}

TEST_F(FileIoTest, WholeFileAndDeletion) {
  folder.Write("whole.bin", std::string(100000, 'q'));
  std::vector<uint8_t> bytes = {1, 2, 3};
  ASSERT_TRUE(platform::ReadWholeFile("WHOLE.bin", bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>(100000, 'q'));
  ASSERT_TRUE(platform::DeleteFile("whole.BIN"));
  bytes = {1, 2, 3};
  EXPECT_FALSE(platform::ReadWholeFile("whole.bin", bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(platform::DeleteFile("whole.bin"));
}

TEST_F(FileIoTest, CreateDirectoryAndExistenceTests) {
  ASSERT_TRUE(platform::CreateDirectory("NewDir"));
  EXPECT_FALSE(platform::CreateDirectory("newdir"));
  EXPECT_EQ(platform::LastErrorCode(), EEXIST);
  folder.Write("NewDir/inside.txt", "x");
  EXPECT_TRUE(platform::DirectoryExistsPlain("newdir"));
  EXPECT_FALSE(platform::FileExistsPlain("newdir"));
  EXPECT_TRUE(platform::FileExistsPlain("NEWDIR\\INSIDE.TXT"));
  EXPECT_FALSE(platform::DirectoryExistsPlain("newdir\\inside.txt"));
  EXPECT_FALSE(platform::FileExistsPlain("newdir\\absent.txt"));
}

// Sets the time zone for one test and puts the old one back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    hadOld = old != nullptr;
    if (hadOld) oldZone = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (hadOld) {
      setenv("TZ", oldZone.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool hadOld = false;
  std::string oldZone;
};

TEST_F(FileIoTest, FileTimesAreLocalFileTimes) {
  folder.Write("timed.dat", "x");
  // 2004-01-02 03:04:05 UTC and a quarter second.
  const timespec when[2] = {{1073012645, 250000000}, {1073012645, 250000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, "timed.dat", when, 0), 0);
  const uint64_t utc = (1073012645ull + 11644473600ull) * 10000000ull + 2500000ull;
  struct Case {
    const char* zone;
    int64_t offsetSeconds;
  };
  const Case cases[] = {{"UTC0", 0}, {"JST-9", 9 * 3600}, {"EST5", -5 * 3600}};
  for (const Case& c : cases) {
    TimeZone zone(c.zone);
    platform::FileTimes times;
    ASSERT_TRUE(platform::GetFileTimes("TIMED.DAT", times)) << c.zone;
    const uint64_t expected = utc + static_cast<uint64_t>(c.offsetSeconds * 10000000);
    EXPECT_EQ(times.lastWrite, expected) << c.zone;
    EXPECT_EQ(times.lastAccess, expected) << c.zone;
    EXPECT_NE(times.creation, 0u) << c.zone;
  }
  platform::FileTimes times;
  EXPECT_FALSE(platform::GetFileTimes("absent.dat", times));
}

TEST_F(FileIoTest, ErrorTextsAndTheirThreads) {
  platform::File file;
  EXPECT_FALSE(file.Open("absent.dat", platform::File::Mode::Read));
  EXPECT_EQ(platform::LastErrorCode(), ENOENT);
  EXPECT_EQ(platform::LastErrorText(), "No such file or directory");
  EXPECT_EQ(platform::ErrorText(EACCES), "Permission denied");
  // Another thread's failure leaves this thread's error alone.
  std::thread other([] {
    platform::SetLastErrorCode(0);
    EXPECT_FALSE(platform::DeleteFile("folder-that-is-not-there\\x"));
    EXPECT_EQ(platform::LastErrorCode(), ENOENT);
    platform::SetLastErrorCode(EIO);
  });
  other.join();
  EXPECT_EQ(platform::LastErrorCode(), ENOENT);
}

TEST_F(FileIoTest, CurrentDirectoryIsTheWorkingDirectory) {
  EXPECT_EQ(platform::CurrentDirectory(), std::filesystem::current_path().string());
  folder.MakeFolder("deeper");
  std::filesystem::current_path("deeper");
  EXPECT_EQ(platform::CurrentDirectory(), (folder.path() / "deeper").string());
}

}  // namespace
