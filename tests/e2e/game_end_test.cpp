// The game's end when two ends meet. A logout sends SIGTERM and SIGHUP a moment apart: the first is served
// by the UI thread, the second runs the forced end at once, while the program may be writing its files.
// On a slow disk (every flush held up, tests/preload/slow_disk.c) the two signals come while a write of
// "System.dat" or "Already.dat" is under way, found by its temporary file beside the file. The two ends make
// one: the files are written whole by one writer at a time, nothing is reported as failed, no temporary
// name stays behind, and the run ends with status 0. And once the program catches the end signals, no
// signal ends it by the default action, up to its exit.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/folder_names.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/process_status.h"
#include "support/temp_folder.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::TempFolder;

// The script marks a flag, reads a page (its code words go to "Already.dat") and ends by itself.
void WriteGame(const TempFolder& game) {
  game.Write("default.ini", "WindowSize = 320, 240\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0x203040u; }));
  game.Write("start.mvs", "GlobalFlag[1] = 7\r\nStrOut(\"A page\")\r\n");
}

// Whether the running process has a handler of its own for SIGTERM; nothing when that cannot be read (the
// process has gone) or the process has exited and waits to be reaped.
enum class Sigterm { Caught, NotCaught, Unknown };
Sigterm SigtermHandling(int process) {
  const std::string caught = testsupport::ProcessStatusField(process, "SigCgt");
  const std::string state = testsupport::ProcessStatusField(process, "State");
  if (caught.empty() || state.empty() || state.find_first_of("ZX") != std::string::npos) return Sigterm::Unknown;
  return (std::stoull(caught, nullptr, 16) & (1ull << (SIGTERM - 1))) != 0 ? Sigterm::Caught : Sigterm::NotCaught;
}

// True while a temporary of the file (its name, ".tmp" and whatever follows) is in the folder.
bool TemporaryOf(const TempFolder& game, const std::string& file) {
  for (const std::string& name : testsupport::NamesIn(game.path()))
    if (name.rfind(file + ".tmp", 0) == 0) return true;
  return false;
}

struct WriteMoment {
  const char* name;
  const char* file;  // whose write is under way when the signals come
  int write;         // the how-manieth write of it in the run (1: the first)
};

class LogoutOnASlowDisk : public ::testing::TestWithParam<WriteMoment> {};

TEST_P(LogoutOnASlowDisk, TheTwoSignalsMakeOneEndAndTheFilesAreWrittenWhole) {
  const WriteMoment& moment = GetParam();
  TempFolder game;
  WriteGame(game);
  // An earlier run's files: "System.dat" and "Already.dat" as a whole run leaves them, and a checkpoint.
  ASSERT_EQ(testsupport::RunGame(game.path()).exitCode, 0);
  const std::vector<uint8_t> seen = game.Read("Already.dat");
  ASSERT_FALSE(seen.empty());
  game.Write("savedata.---", "left over");

  testsupport::GameRunOptions options;
  options.timeoutMs = 120000;
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The slow disk is loaded before the sanitizer's runtime, which then must not insist on coming first.
  options.environment = {
      {"LD_PRELOAD", MORV_SLOW_DISK_LIBRARY},
      {"MORV_TEST_FSYNC_DELAY_MS", "300"},
      {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"}};
  bool present = false;
  int writes = 0;
  bool sent = false;
  options.killWhenProcess = [&](int process) {
    const bool now = TemporaryOf(game, moment.file);
    if (now && !present) ++writes;
    present = now;
    if (!sent && writes == moment.write) {
      // A logout: the session manager's SIGTERM, then the system's SIGHUP.
      kill(process, SIGTERM);
      kill(process, SIGHUP);
      sent = true;
    }
    return false;
  };
  const auto run = testsupport::RunGame(game.path(), options);

  ASSERT_FALSE(run.timedOut) << run.errorOutput;
  EXPECT_TRUE(sent) << "the write never came\n" << run.errorOutput;
  EXPECT_EQ(run.endSignal, 0) << run.errorOutput;
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(run.errorOutput.find("cannot write"), std::string::npos) << "nothing failed\n" << run.errorOutput;
  EXPECT_TRUE(run.Boxes().empty()) << run.errorOutput;
  for (const std::string& name : testsupport::NamesIn(game.path()))
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << "left behind: " << name << "\n" << run.errorOutput;
  EXPECT_FALSE(game.Exists("savedata.---"));
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 1), 7) << run.errorOutput;
  EXPECT_EQ(game.Read("Already.dat"), seen) << "the read marks are on the disk, whole";
}

INSTANTIATE_TEST_SUITE_P(
    Writes, LogoutOnASlowDisk,
    ::testing::Values(WriteMoment{"WhileTheStartUpWritesSystemData", "System.dat", 1},
                      WriteMoment{"WhileTheScriptsEndWritesSystemData", "System.dat", 2},
                      WriteMoment{"WhileTheScriptsEndWritesAlreadyData", "Already.dat", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Once the files are written the program has its last steps to take (the subsystems shut down, the
// platform ended, the exit): a signal then never ends it by the default action. The first case sends
// SIGTERM at the first sight of the program no longer catching it, which must never come before the
// process is gone; the second sends a logout's two signals once the end's files are written.
enum class LateSignal { WhenNoLongerCaught, LogoutAfterTheFiles };

class SignalAfterTheFiles : public ::testing::TestWithParam<LateSignal> {};

TEST_P(SignalAfterTheFiles, NeverEndsTheGameByTheDefaultAction) {
  TempFolder game;
  WriteGame(game);
  game.Write("savedata.---", "left over");  // the end removes it last of its files
  testsupport::GameRunOptions options;
  options.timeoutMs = 120000;
  bool caught = false;
  bool sent = false;
  options.killWhenProcess = [&](int process) {
    if (sent) return false;
    if (GetParam() == LateSignal::LogoutAfterTheFiles) {
      if (!game.Exists("System.dat") || game.Exists("savedata.---")) return false;
      kill(process, SIGTERM);
      kill(process, SIGHUP);
      sent = true;
      return false;
    }
    const Sigterm handling = SigtermHandling(process);
    caught = caught || handling == Sigterm::Caught;
    if (!caught || handling != Sigterm::NotCaught) return false;
    kill(process, SIGTERM);
    sent = true;
    return false;
  };
  const auto run = testsupport::RunGame(game.path(), options);

  ASSERT_FALSE(run.timedOut) << run.errorOutput;
  EXPECT_FALSE(GetParam() == LateSignal::WhenNoLongerCaught && sent)
      << "the program stopped catching SIGTERM before it exited";
  EXPECT_EQ(run.endSignal, 0) << run.errorOutput;
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 1), 7);
  EXPECT_FALSE(game.Exists("savedata.---"));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAfterTheFiles,
                         ::testing::Values(LateSignal::WhenNoLongerCaught, LateSignal::LogoutAfterTheFiles),
                         [](const auto& info) {
                           return info.param == LateSignal::WhenNoLongerCaught ? "WhenNoLongerCaught"
                                                                               : "LogoutAfterTheFiles";
                         });

}  // namespace
