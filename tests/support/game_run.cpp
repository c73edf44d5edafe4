/*
 * Runs the real program as a child process on a game folder and collects how it ended. RunGame
 * writes the automation script to a scratch folder, forks, and in the child sets the working
 * directory, redirects standard error to a file (or to a pipe with no reader), applies the memory
 * limit, signal defaults and environment, then runs the binary. The parent polls with wait4
 * without blocking. On each pass it compares the child's resident size with the limit, asks the
 * kill predicates and checks the deadline, then fills a GameRunResult. Standard error is read back
 * afterwards, both for box lines and for sanitizer reports. The other helpers patch "System.dat"
 * or drive a snapshot run through RunGame.
 */
#include "support/game_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/byte_fields.h"
#include "support/automation_limits.h"
#include "support/time_scale.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Detects sanitizers through GCC's macros or Clang's __has_feature; RunGame skips the
// address-space limit when one is found.
constexpr bool SanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool SanitizerBuild = true;
#else
constexpr bool SanitizerBuild = false;
#endif
#else
constexpr bool SanitizerBuild = false;
#endif

namespace testsupport {

namespace {

// Resident size of a running process in KB; 0 when it cannot be read.
int64_t ResidentKb(pid_t process) {
  // Resident pages are the second field of statm, converted to KB with the page size; with
  // 4096-byte pages, that is 4 KB per page.
  std::ifstream statm("/proc/" + std::to_string(process) + "/statm");
  int64_t totalPages = 0, residentPages = 0;
  if (!(statm >> totalPages >> residentPages)) return 0;
  return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

std::vector<std::string> GameRunResult::Boxes() const {
  std::vector<std::string> boxes;
  std::istringstream lines(errorOutput);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("box: ", 0) == 0) boxes.push_back(line.substr(5));
  return boxes;
}

bool GameRunResult::HasBox(std::string_view box) const {
  for (const std::string& line : Boxes())
    if (line == box) return true;
  return false;
}

bool GameRunResult::HasBoxStartingWith(std::string_view prefix) const {
  for (const std::string& line : Boxes())
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

void ShowOnDisplay(GameRunOptions& options, const std::string& display) {
  options.environment.emplace_back("SDL_VIDEODRIVER", "x11");
  options.environment.emplace_back("DISPLAY", display);
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Appends leak detection off to any inherited ASAN_OPTIONS with a ':' separator. The entries go
  // into environment, so the child sets them after its headless defaults.
  options.environment.emplace_back("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
}

GameRunResult RunGame(const std::filesystem::path& folder, const GameRunOptions& options) {
  GameRunResult result;
  const TempFolder scratch;  // the program's standard error and its automation script
  const std::string errorFile = scratch.File("stderr.txt");
  const std::string automationFile = scratch.File("automation.txt");
  // The automation's limits and the run's own grow with the tests' time factor (support/time_scale.h).
  if (!options.automation.empty())
    scratch.Write("automation.txt", ScaleAutomationLimits(options.automation, TimeScale()));
  std::string binary = options.chineseEdition ? MORV_BINARY_GB : MORV_BINARY;

  pid_t child = fork();
  if (child == 0) {
    // The exit codes 120, 121 and 122 tell which setup step failed: chdir, execv and setrlimit.
    if (chdir(folder.c_str()) != 0) _exit(120);
    int errorDescriptor = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int nullDescriptor = open("/dev/null", O_RDWR);
    dup2(errorDescriptor, 2);
    // The error file is still created, so errorOutput reads back empty when the pipe replaces it.
    // With the read end closed, writes to standard error fail.
    if (int ends[2]; options.errorReaderGone && pipe(ends) == 0) {
      close(ends[0]);
      dup2(ends[1], 2);
    }
    dup2(nullDescriptor, 0);
    dup2(nullDescriptor, 1);
    if (options.memoryLimitMb > 0 && !SanitizerBuild) {
      // Shifting by 20 turns MB into bytes, so 512 becomes 536870912. Both the soft and the hard
      // limit are set to it.
      const rlim_t bytes = static_cast<rlim_t>(options.memoryLimitMb) << 20;
      const rlimit limit{bytes, bytes};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(122);
    }
    // A program started from the desktop or a terminal handles the termination signals and a broken pipe
    // its own way, whatever the test runner ignores or blocks.
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) signal(signalNumber, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    // The signal mask survives execv, so an inherited blocked mask is cleared here.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The dummy drivers are set before options.environment, so entries there replace them.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    if (!options.automation.empty())
      setenv("MORV_AUTOMATION", automationFile.c_str(), 1);
    else
      unsetenv("MORV_AUTOMATION");
    std::vector<char*> argv;
    argv.push_back(binary.data());
    // The arguments are copied so that argv can take non-const char pointers to them; argv[0] is
    // the binary path.
    std::vector<std::string> arguments = options.arguments;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(121);
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMs(options.timeoutMs));
  int status = 0;
  rusage usage{};
  for (;;) {
    // WNOHANG keeps the loop polling; usage is filled when the child is reaped.
    pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) break;
    const bool overLimit =
        options.memoryLimitMb > 0 && ResidentKb(child) > int64_t{options.memoryLimitMb} * 1024;
    // The predicates are no longer asked once a signal has been sent, because killed is then true.
    const bool wanted = !overLimit && !result.killed &&
                        ((options.killWhen && options.killWhen()) ||
                         (options.killWhenProcess && options.killWhenProcess(child)));
    // A signal other than SIGKILL is sent once, and polling goes on. If the program then outlives
    // the deadline, it is SIGKILLed with timedOut true, while killed stays true.
    if (wanted && options.killSignal != SIGKILL) {
      kill(child, options.killSignal);  // the program ends by itself
      result.killed = true;
      continue;
    }
    if (overLimit || wanted || std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // A blocking wait reaps the child so that status and usage hold its end.
      wait4(child, &status, 0, &usage);
      result.overMemoryLimit = overLimit;
      result.killed = result.killed || wanted;
      result.timedOut = !overLimit && !wanted;
      break;
    }
    // A run that is to be killed at a moment inside what it does is watched closely.
    const bool watched = options.killWhen || options.killWhenProcess;
    std::this_thread::sleep_for(std::chrono::milliseconds(watched ? 1 : 10));
  }
  // ru_maxrss is in KB on Linux.
  result.peakMemoryKb = usage.ru_maxrss;
  // exitCode stays -1 after a timeout, a memory kill or a signal.
  if (!result.timedOut && !result.overMemoryLimit && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.endSignal = WTERMSIG(status);
  result.errorOutput = scratch.ReadText("stderr.txt");
  // A sanitizer build of the program reports what it finds on standard error; whatever the test checks,
  // such a report fails it.
  for (const char* report : {"ThreadSanitizer:", "AddressSanitizer:", "LeakSanitizer:", "runtime error:"}) {
    if (result.errorOutput.find(report) != std::string::npos)
      ADD_FAILURE() << "the program's sanitizer reported a fault:\n" << result.errorOutput;
  }
  return result;
}

uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t offset) {
  if (offset + 4 > bytes.size()) return 0;
  // The top byte is widened to uint32_t before the shift by 24 so that an int does not overflow.
  // An 8-byte vector read at offset 5 gives 0.
  return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) | (uint32_t(bytes[offset + 3]) << 24);
}

}  // namespace testsupport

namespace testsupport {

int32_t GlobalFlagIn(const std::vector<uint8_t>& systemData, int index) {
  // Index 3 reads offset 116; past the end of the data, it reads 0.
  return static_cast<int32_t>(ReadU32(systemData, 104 + 4 * size_t(index)));
}

bool ChooseRenderMode(const TempFolder& game, uint32_t renderMode) {
  constexpr size_t RenderModeOffset = 92;  // in "System.dat"'s header
  // An empty "start.mvs" is written first; that run creates "System.dat", and the render mode is
  // then written at offset 92.
  game.Write("start.mvs", "");
  if (RunGame(game.path()).exitCode != 0) return false;
  std::vector<uint8_t> data = game.Read("System.dat");
  if (data.size() < RenderModeOffset + 4) return false;
  platform::WriteU32(data.data() + RenderModeOffset, renderMode);
  game.Write("System.dat", data);
  return true;
}

GameRunResult RunToSnapshot(const TempFolder& game, const std::string& script) {
  // Appends the end mark with CR LF lines. The automation waits for the missing picture's box,
  // takes the snapshot, and the last wait lets the run end by itself.
  game.Write("start.mvs", script + "Wait(100)\r\nGraphicLoadHide(-100, \"sync.bmp\")\r\nWait(2000)\r\n");
  return RunGame(game.path(), {.automation = "wait-input 30000\nsnapshot " + game.File("shot.png") + "\n"});
}

}  // namespace testsupport
