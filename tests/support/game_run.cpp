#include "support/game_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace testsupport {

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

GameRunResult RunGame(const std::filesystem::path& folder, const GameRunOptions& options) {
  GameRunResult result;
  const TempFolder scratch;  // the program's standard error and its automation script
  const std::string errorFile = scratch.File("stderr.txt");
  const std::string automationFile = scratch.File("automation.txt");
  if (!options.automation.empty()) scratch.Write("automation.txt", options.automation);
  std::string binary = options.chineseEdition ? MORV_BINARY_GB : MORV_BINARY;

  pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    int errorDescriptor = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int nullDescriptor = open("/dev/null", O_RDWR);
    dup2(errorDescriptor, 2);
    dup2(nullDescriptor, 0);
    dup2(nullDescriptor, 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    if (!options.automation.empty())
      setenv("MORV_AUTOMATION", automationFile.c_str(), 1);
    else
      unsetenv("MORV_AUTOMATION");
    std::vector<char*> argv;
    argv.push_back(binary.data());
    std::vector<std::string> arguments = options.arguments;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(121);
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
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
  return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) | (uint32_t(bytes[offset + 3]) << 24);
}

}  // namespace testsupport

namespace testsupport {

int32_t GlobalFlagIn(const std::vector<uint8_t>& systemData, int index) {
  return static_cast<int32_t>(ReadU32(systemData, 104 + 4 * size_t(index)));
}

}  // namespace testsupport
