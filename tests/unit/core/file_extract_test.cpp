// ExtractArchiveFile and the commands FileExtract, FileExtractDialog and FileExistCheck: the files they
// write, the box for a missing entry and the refusals.
#include "commands/core/file_extract_commands.h"
#include "core/file_extract.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/fetch_file.h"
#include "platform/automation_runner.h"
#include "script/script_context.h"
#include "support/archive_writer.h"
#include "support/temp_folder.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Checks extraction of entries from the game's archive to disk, and the three script commands
// built on it. Each case builds a fresh GameFolder, which writes data01.mvc from gameEntries,
// becomes the working directory and resets the archive slots at both ends, so no case sees
// another's archive or files. Extraction runs either with no dialog, or with the Ask dialog, whose
// answers come from the automation queue that PrepareFileAnswers fills. The command handlers are
// fed arguments built by Cells. Every result is checked by reading the written file back with
// ReadFile.
std::vector<uint8_t> Data(std::string_view text) { return {text.begin(), text.end()}; }

// Returns nullopt when the file cannot be opened, so a comparison with an expected string also
// fails for a missing file. Reading in binary mode returns the bytes unchanged.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A game folder holding data01.mvc, the working directory for the test's duration; fresh archive slots.
class GameFolder : public testsupport::WorkingTempFolder {
 public:
  // The archive slots are reset after the archive is written, so nothing cached by an earlier case
  // is used for this folder.
  explicit GameFolder(const ArchiveEntries& entries) {
    EXPECT_TRUE(WriteArchive(File("data01.mvc"), entries));
    ResetArchives();
  }
  // Resetting again on destruction keeps this folder's archive from being used after the folder is
  // gone.
  ~GameFolder() { ResetArchives(); }
};

// The entries cover a plain name, a name with a backslash folder part, and an entry of zero bytes.
const ArchiveEntries gameEntries = {
    {"readme.txt", Data("read me")},
    {"save\\icon.bmp", Data("icon bytes")},
    {"empty.txt", {}},
};

TEST(ExtractArchiveFileTest, WritesTheEntryToTheDestination) {
  struct Case {
    const char* what;
    std::vector<std::string> folders;  // made before the extraction
    std::string name, destination;
    bool written;
    std::string writtenFile;  // relative to the game folder
    std::string content;
  };
  // The letter-case rows expect an existing name or folder to match in any case, and both
  // separators to work. Refused rows expect false and, where writtenFile names a path, expect
  // nothing to appear there.
  const Case cases[] = {
      {"into the game folder", {}, "readme.txt", "readme.txt", true, "readme.txt", "read me"},
      {"name in other letter case", {}, "README.TXT", "copy.txt", true, "copy.txt", "read me"},
      {"into a subfolder", {"out"}, "readme.txt", "out\\readme.txt", true, "out/readme.txt", "read me"},
      {"subfolder in other letter case", {"Out"}, "readme.txt", "OUT/r.txt", true, "Out/r.txt", "read me"},
      {"empty entry", {}, "empty.txt", "empty.txt", true, "empty.txt", ""},
      {"folder that does not exist", {}, "readme.txt", "nowhere\\readme.txt", false, "nowhere", ""},
      {"destination is a folder", {"taken"}, "readme.txt", "taken", false, "", ""},
  };
  for (const Case& c : cases) {
    GameFolder game(gameEntries);
    for (const std::string& folder : c.folders) fs::create_directories(game.path() / folder);
    // ExtractDialog::None writes straight to the destination without a dialog. Every direct call
    // here passes a null last argument.
    EXPECT_EQ(ExtractArchiveFile(c.name, c.destination, ExtractDialog::None, nullptr), c.written) << c.what;
    if (c.written) {
      EXPECT_EQ(ReadFile(game.path() / c.writtenFile), c.content) << c.what;
    } else if (!c.writtenFile.empty()) {
      EXPECT_FALSE(fs::exists(game.path() / c.writtenFile)) << c.what;
    }
  }
}

TEST(ExtractArchiveFileTest, ReplacesAnExistingFile) {
  GameFolder game(gameEntries);
  // The older text is longer than the entry, so an exact match with "read me" shows the file was
  // truncated, not overwritten in place.
  std::ofstream(game.path() / "readme.txt") << "an older and much longer text";
  ASSERT_TRUE(ExtractArchiveFile("readme.txt", "readme.txt", ExtractDialog::None, nullptr));
  EXPECT_EQ(ReadFile(game.path() / "readme.txt"), "read me");
}

TEST(ExtractArchiveFileTest, MissingEntryShowsTheBoxAndWritesNothing) {
  GameFolder game(gameEntries);
  testing::internal::CaptureStderr();
  // Ask with a missing entry shows the error box instead of a save dialog. The box shows up as a
  // line on stderr, which is captured to check its text.
  const bool written = ExtractArchiveFile("missing.txt", "missing.txt", ExtractDialog::Ask, nullptr);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(written);
  EXPECT_NE(log.find("box: ComponentFile Access Error | filename:missing.txt\\n | OK"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(game.path() / "missing.txt"));
}

TEST(ExtractArchiveFileTest, FailedWriteRemovesThePartialFile) {
  // 4096 bytes is far past the 100-byte limit set below, so the write stops part way.
  GameFolder game({{"big.bin", std::vector<uint8_t>(4096, 0x5A)}});
  // Files may not grow past 100 bytes: the write fails part way.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previousAction {};
  // Ignoring SIGXFSZ makes a write over RLIMIT_FSIZE fail with an error instead of ending the test
  // process.
  sigaction(SIGXFSZ, &ignore, &previousAction);
  rlimit previousLimit{};
  getrlimit(RLIMIT_FSIZE, &previousLimit);
  rlimit small = previousLimit;
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = ExtractArchiveFile("big.bin", "big.bin", ExtractDialog::None, nullptr);
  // The limit and the handler are both restored before any expectation runs, so gtest's own output
  // is not cut off by the limit.
  setrlimit(RLIMIT_FSIZE, &previousLimit);
  sigaction(SIGXFSZ, &previousAction, nullptr);

  EXPECT_FALSE(written);
  EXPECT_FALSE(fs::exists(game.path() / "big.bin"));
}

// Prepares the answers of the next save-file dialogs, as "file NAME" lines of the automation do.
void PrepareFileAnswers(const std::vector<std::string>& names) {
  std::vector<platform::AutomationCommand> commands;
  for (const std::string& name : names) {
    platform::AutomationCommand command;
    command.op = platform::AutomationOp::File;
    command.text = name;
    commands.push_back(command);
  }
  // An empty list still starts automation with no commands, which the "no answer prepared" case
  // depends on. Each case stops the automation again with StopAutomation after its checks.
  platform::StartAutomation(std::move(commands));
  platform::StepAutomation();
}

TEST(ExtractArchiveFileTest, HeadlessDialogTakesThePreparedAnswer) {
  // The two characters of "d/" plus 254 make 256. longestName has 255, the longest path the cases
  // accept.
  const std::string longName = "d/" + std::string(254, 'n');  // 256 characters: refused
  const std::string longestName = "d/" + std::string(253, 'n');
  struct Case {
    const char* what;
    std::vector<std::string> answers;  // UTF-8
    bool written;
    std::string writtenFile;  // UTF-8, relative to the game folder
  };
  const Case cases[] = {
      {"no answer prepared: cancelled", {}, false, ""},
      {"empty answer: cancelled", {""}, false, ""},
      {"chosen name", {"chosen.txt"}, true, "chosen.txt"},
      {"chosen name in a subfolder", {"d\\chosen.txt"}, true, "d/chosen.txt"},
      {"Japanese name", {"出力.txt"}, true, "出力.txt"},
      {"path of 255 characters", {longestName}, true, longestName},
      {"path of 256 characters is refused", {longName}, false, ""},
  };
  for (const Case& c : cases) {
    GameFolder game(gameEntries);
    // The d folder exists in every case so that the subfolder answers have somewhere to be
    // written.
    fs::create_directories(game.path() / "d");
    PrepareFileAnswers(c.answers);
    // start.txt is only the dialog's starting name. The file goes wherever the prepared answer
    // points, and the backslash answer lands in d/.
    EXPECT_EQ(ExtractArchiveFile("readme.txt", "start.txt", ExtractDialog::Ask, nullptr), c.written) << c.what;
    // The dialog only starts with the given path; nothing is written there.
    EXPECT_FALSE(fs::exists(game.path() / "start.txt")) << c.what;
    if (c.written) {
      EXPECT_EQ(ReadFile(game.path() / c.writtenFile), "read me") << c.what;
    }
    // In every case, confirms that the refused 256-character path never produced a file.
    EXPECT_FALSE(fs::exists(game.path() / fs::path("d") / std::string(254, 'n'))) << c.what;
    // Stopping here keeps leftover answers from reaching the next case's dialog.
    platform::StopAutomation();
  }
}

// Argument cells for a handler: texts, kept alive by the caller.
class Cells {
 public:
  // texts is declared before cells, so it is filled first. The pointers are taken from the member
  // strings after the move and nothing is added to texts later, so they point at storage this
  // object owns for as long as it lives.
  explicit Cells(std::vector<std::string> texts) : texts(std::move(texts)) {
    for (std::string& text : this->texts) {
      cells.push_back({script::ArgumentCell::Kind::Text, text.data(), static_cast<uint32_t>(text.size())});
    }
  }
  // The returned arguments refer to this object's cells, so the Cells must outlive the handler
  // call.
  script::Arguments Arguments() const { return script::Arguments(cells); }

 private:
  std::vector<std::string> texts;
  std::vector<script::ArgumentCell> cells;
};

TEST(FileExtractCommandTest, ResultsAndFilesOfTheCommands) {
  struct Case {
    const char* what;
    script::CommandHandler handler;
    std::vector<std::string> arguments;
    int32_t result;
    std::string writtenFile;  // empty: nothing is checked on disk
  };
  // FileExtract with one argument uses the entry name as the path. Every failure, including no
  // arguments, reports the integer 0 rather than a null result.
  const Case cases[] = {
      {"no arguments", FileExtract, {}, 0, ""},
      {"name only writes under the name", FileExtract, {"readme.txt"}, 1, "readme.txt"},
      {"name and path", FileExtract, {"readme.txt", "other.txt"}, 1, "other.txt"},
      {"missing entry", FileExtract, {"missing.txt"}, 0, ""},
      {"path into a missing folder", FileExtract, {"readme.txt", "nowhere\\x.txt"}, 0, ""},
      {"dialog without arguments", FileExtractDialog, {}, 0, ""},
      {"dialog without a prepared answer", FileExtractDialog, {"readme.txt"}, 0, ""},
  };
  for (const Case& c : cases) {
    GameFolder game(gameEntries);
    const Cells cells(c.arguments);
    // The same shared scriptContext is passed in every case; only the arguments differ.
    const script::CommandResultPtr result = c.handler(script::scriptContext, cells.Arguments());
    ASSERT_NE(result, nullptr) << c.what;
    EXPECT_EQ(result->type, script::CommandResult::Integer) << c.what;
    EXPECT_EQ(result->value, c.result) << c.what;
    if (!c.writtenFile.empty()) {
      EXPECT_EQ(ReadFile(game.path() / c.writtenFile), "read me") << c.what;
    }
  }
}

TEST(FileExtractCommandTest, FileExistCheckLooksOnDiskOnly) {
  struct Case {
    std::vector<std::string> arguments;
    int32_t result;
  };
  // The expectations count only real files on disk: letter case is ignored, a folder counts as
  // missing, and an entry found only in the archive gives 0.
  const Case cases[] = {
      {{}, 0},
      {{"on_disk.txt"}, 1},
      {{"ON_DISK.TXT"}, 1},
      {{"folder"}, 0},
      {{"readme.txt"}, 0},  // only in the archive
      {{"missing.txt"}, 0},
  };
  // One folder serves all the cases, since FileExistCheck only reads.
  GameFolder game(gameEntries);
  std::ofstream(game.path() / "on_disk.txt") << "x";
  fs::create_directories(game.path() / "folder");
  for (const Case& c : cases) {
    const Cells cells(c.arguments);
    const script::CommandResultPtr result = FileExistCheck(script::scriptContext, cells.Arguments());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->value, c.result) << (c.arguments.empty() ? "(none)" : c.arguments[0]);
  }
}

}  // namespace
}  // namespace core
