// The interpreter and the script compiler, timed as a player meets them: whole runs of the program,
// headless, on three small games, each run's processor time counted. "startup" runs a one-line script,
// "script_loop_1M" a loop of increment, compare and jump a million times, and "script_load_100k" compiles
// a 100,000-line script of assignments and runs it once. Each is timed for our build and for the reference build side by side, interleaved, in the same run;
// the loop and the load are counted without the start-up (each side's median start-up is taken off).
//
// The reference is a fixed build of this program, the commit in MORV_BASELINE_COMMIT (unpacked from this
// repository by the bench build), so that every run measures against the same yardstick. Prints one line
// per comparison at the end, "ratio NAME X.XX": the median over the rounds of our time over the reference's.
//
// The goals in the reference's terms: the loop at most 0.32, the large script at most 0.094, start-up at
// most 1.4.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Rounds of each comparison; the machines are shared and noisy, so the median counts.
constexpr int Rounds = 9;

const char* const ourBinary = MORV_BINARY;
const char* const referenceBinary = MORV_BASELINE_BINARY;

std::string StartupScript() { return "Flag[1] = 1\n"; }

std::string LoopScript() {
  return "Flag[1] = 0\n"
         "loop:\n"
         "Flag[1] = Flag[1] + 1\n"
         "if(Flag[1] < 1000000) {\n"
         "ScriptJump(loop)\n"
         "}\n";
}

// 100,000 lines of assignments: constants, arithmetic over elements, texts and global flags.
std::string LargeScript() {
  std::string text;
  text.reserve(100000 * 32);
  char line[128];
  for (int i = 0; i < 100000; ++i) {
    switch (i % 4) {
      case 0: std::snprintf(line, sizeof line, "Flag[%d] = %d\n", i % 1000, i); break;
      case 1: std::snprintf(line, sizeof line, "Flag[%d] = Flag[%d] + %d * 3\n", i % 1000, (i * 7) % 1000, i); break;
      case 2: std::snprintf(line, sizeof line, "String[%d] = \"text %d\"\n", i % 1000, i); break;
      default: std::snprintf(line, sizeof line, "GlobalFlag[%d] = Flag[%d] - 1  // note\n", i % 100, i % 1000); break;
    }
    text += line;
  }
  return text;
}

// A game folder per program and game: start.mvs only (the missing system.mvg is answered headless).
struct Game {
  std::string name;
  std::string script;
};

fs::path GameFolder(const std::string& side, const Game& game) {
  return fs::temp_directory_path() / ("morv_bench_script_" + std::to_string(getpid())) / side / game.name;
}

void WriteGame(const fs::path& folder, const Game& game) {
  fs::create_directories(folder);
  std::ofstream(folder / "start.mvs", std::ios::binary) << game.script;
}

// Runs the program in the folder until it ends; the processor time it took (user and system, all its
// threads) in seconds, or a negative value on failure. Processor time rather than wall time: on a shared
// machine a run that waits for a processor would otherwise count the wait. Every run starts without
// System.dat and Already.dat, as a first run does.
double RunOnce(const char* binary, const fs::path& folder) {
  std::error_code ignored;
  fs::remove(folder / "System.dat", ignored);
  fs::remove(folder / "Already.dat", ignored);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* const argv[] = {const_cast<char*>(binary), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, binary, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The times of one game, ours and the reference's, in rounds.
struct Times {
  std::vector<double> ours;
  std::vector<double> reference;
};
std::map<std::string, Times> measured;

// One benchmark per game: each iteration runs our build and then the reference on the same game.
void RunGame(benchmark::State& state, const Game& game) {
  const fs::path ourFolder = GameFolder("ours", game);
  const fs::path referenceFolder = GameFolder("reference", game);
  WriteGame(ourFolder, game);
  WriteGame(referenceFolder, game);
  Times& times = measured[game.name];
  for (auto _ : state) {
    const double ours = RunOnce(ourBinary, ourFolder);
    const double reference = RunOnce(referenceBinary, referenceFolder);
    if (ours < 0 || reference < 0) {
      state.SkipWithError("a run failed");
      break;
    }
    times.ours.push_back(ours);
    times.reference.push_back(reference);
    state.SetIterationTime(ours);
  }
  state.counters["reference_ms"] = Median(times.reference) * 1e3;
  state.counters["ours_ms"] = Median(times.ours) * 1e3;
}

// The median over the rounds of our time over the reference's; with `startup`, each side's median
// start-up is taken off every time first.
double RatioOf(const std::string& name, bool withoutStartup) {
  const Times& times = measured[name];
  const Times& start = measured["startup"];
  const double ourStart = withoutStartup ? Median(start.ours) : 0;
  const double referenceStart = withoutStartup ? Median(start.reference) : 0;
  std::vector<double> ratios;
  for (size_t i = 0; i < times.ours.size() && i < times.reference.size(); ++i) {
    const double reference = times.reference[i] - referenceStart;
    if (reference > 0) ratios.push_back((times.ours[i] - ourStart) / reference);
  }
  return Median(ratios);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("MORV_HEADLESS_BOXES", "1", 1);
  unsetenv("MORV_AUTOMATION");
  static const Game games[] = {{"startup", StartupScript()},
                               {"script_loop_1M", LoopScript()},
                               {"script_load_100k", LargeScript()}};
  for (const Game& game : games) {
    benchmark::RegisterBenchmark(game.name.c_str(), RunGame, game)
        ->Iterations(Rounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::error_code ignored;
  fs::remove_all(fs::temp_directory_path() / ("morv_bench_script_" + std::to_string(getpid())), ignored);

  if (measured["startup"].ours.empty()) return 1;
  const double loopMs = (Median(measured["script_loop_1M"].ours) - Median(measured["startup"].ours)) * 1e3;
  const double referenceLoopMs =
      (Median(measured["script_loop_1M"].reference) - Median(measured["startup"].reference)) * 1e3;
  // A million iterations: milliseconds are nanoseconds an iteration.
  std::printf("loop: %.0f ns an iteration (reference %.0f ns)\n", loopMs, referenceLoopMs);
  std::printf("ratio script_loop_1M %.2f\n", RatioOf("script_loop_1M", true));
  std::printf("ratio script_load_100k %.2f\n", RatioOf("script_load_100k", true));
  std::printf("ratio startup %.2f\n", RatioOf("startup", false));
  benchmark::Shutdown();
  return 0;
}
