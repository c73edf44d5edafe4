// The end of the session without a display: a termination signal while the script sleeps on the game clock
// or while the program starts, and a standard error whose reader has gone. Each run ends by itself with
// status 0 and keeps what the player did: the engine thread stops at its next instruction before the files
// are written, and nothing is reported as a failure that was only the end.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/process_status.h"
#include "support/temp_folder.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::TempFolder;

constexpr const char* EngineLateLine = "the engine thread did not stop in time";

void WriteGame(const TempFolder& game, const std::string& script) {
  game.Write("default.ini", "WindowSize = 320, 240\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0x203040u; }));
  game.Write("start.mvs", script);
  game.Write("savedata.---", "left over");  // a checkpoint of an earlier run, which the end removes
}

// True once the process has its own handler for SIGTERM (its SigCgt mask in /proc).
bool CatchesSigterm(int process) { return testsupport::ProcessCatches(process, SIGTERM); }

struct SleepCase {
  const char* name;
  const char* command;  // sleeps on the game clock, which the run holds
};

class EndWhileSleeping : public ::testing::TestWithParam<SleepCase> {};

// The clock is held, so the sleep never ends by itself: only the end wakes it.
TEST_P(EndWhileSleeping, TheEngineThreadStopsAtOnceAndTheFilesAreWritten) {
  TempFolder game;
  WriteGame(game, std::string("GlobalFlag[1] = 7\r\n") + GetParam().command + "\r\nGlobalFlag[2] = 8\r\n");
  testsupport::GameRunOptions options;
  // The step ends once the engine thread sleeps again on the clock: inside the command.
  options.automation = "clock hold\nclock step 10\nsnapshot " + game.File("sleeping.png") + "\n";
  options.timeoutMs = 120000;
  options.killWhen = [&game] { return game.Exists("sleeping.png"); };
  options.killSignal = SIGTERM;
  const auto run = testsupport::RunGame(game.path(), options);

  ASSERT_FALSE(run.timedOut) << run.errorOutput;
  EXPECT_EQ(run.endSignal, 0) << run.errorOutput;
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(run.errorOutput.find(EngineLateLine), std::string::npos)
      << "the sleep saw the end only when the shutdown stopped waiting for it\n" << run.errorOutput;
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 1), 7) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(system, 2), 0) << "the script went no further than the sleep";
  EXPECT_FALSE(game.Exists("savedata.---"));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndWhileSleeping,
                         ::testing::Values(SleepCase{"ALongWait", "Wait(60000)"},
                                           SleepCase{"ATimedEffect", "Effect(1, 20000, -3)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EndSignals, ASigtermWhileTheProgramStartsIsNoFailureOfTheWindow) {
  TempFolder game;
  WriteGame(game, "GlobalFlag[1] = 7\r\nStrOut(\"A page\")\r\nKeyWait()\r\n");
  testsupport::GameRunOptions options;
  options.timeoutMs = 120000;
  // As soon as the program handles the signal itself: before its window is made.
  options.killWhenProcess = &CatchesSigterm;
  options.killSignal = SIGTERM;
  const auto run = testsupport::RunGame(game.path(), options);

  ASSERT_FALSE(run.timedOut) << run.errorOutput;
  EXPECT_EQ(run.endSignal, 0) << run.errorOutput;
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_TRUE(run.Boxes().empty()) << "the end is no error of the game's\n" << run.errorOutput;
}

struct PipeCase {
  const char* name;
  const char* automation;  // after the page waits; "shown.png" is the moment of a signal
  int signal;
};

class ErrorReaderGone : public ::testing::TestWithParam<PipeCase> {};

// `morv 2>&1 | tee log` with the terminal closed: every line the program writes fails.
TEST_P(ErrorReaderGone, TheSessionEndsAsAnyOtherAndKeepsItsFiles) {
  TempFolder reference;
  WriteGame(reference, "GlobalFlag[1] = 7\r\nStrOut(\"A page\")\r\nKeyWait()\r\nGlobalFlag[2] = 8\r\n");
  ASSERT_EQ(testsupport::RunGame(reference.path(), {.automation = "wait-input\nbox OK\nclose\n"}).exitCode, 0);

  TempFolder game;
  WriteGame(game, "GlobalFlag[1] = 7\r\nStrOut(\"A page\")\r\nKeyWait()\r\nGlobalFlag[2] = 8\r\n");
  testsupport::GameRunOptions options;
  options.automation = std::string("wait-input 120000\n") + GetParam().automation;
  options.timeoutMs = 120000;
  options.errorReaderGone = true;
  if (GetParam().signal != 0) {
    options.killWhen = [&game] { return game.Exists("shown.png"); };
    options.killSignal = GetParam().signal;
  }
  const auto run = testsupport::RunGame(game.path(), options);

  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.endSignal, 0) << "a log line to a closed pipe ended the program";
  EXPECT_EQ(run.exitCode, 0);
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 1), 7);
  EXPECT_EQ(GlobalFlagIn(system, 2), 0);
  EXPECT_EQ(game.Read("Already.dat"), reference.Read("Already.dat"));
  EXPECT_FALSE(game.Exists("savedata.---"));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ErrorReaderGone,
    ::testing::Values(PipeCase{"AConfirmedClose", "box OK\nclose\n", 0},
                      PipeCase{"Sigterm", "snapshot shown.png\n", SIGTERM},
                      PipeCase{"Sighup", "snapshot shown.png\n", SIGHUP}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
