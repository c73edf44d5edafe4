#include "support/game_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

namespace testsupport {

TempFolder::TempFolder() {
  std::random_device device;
  for (;;) {
    root = std::filesystem::temp_directory_path() / ("morv-test-" + std::to_string(device()));
    if (std::filesystem::create_directory(root)) break;
  }
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root, ignored);
}

void TempFolder::Write(std::string_view relativeName, std::string_view bytes) const {
  std::filesystem::path file = root / std::filesystem::path(std::string(relativeName));
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempFolder::Write(std::string_view relativeName, const std::vector<uint8_t>& bytes) const {
  Write(relativeName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> TempFolder::Read(std::string_view relativeName) const {
  std::ifstream in(root / std::filesystem::path(std::string(relativeName)), std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(std::string_view relativeName) const {
  return std::filesystem::exists(root / std::filesystem::path(std::string(relativeName)));
}

std::vector<std::string> GameRunResult::Boxes() const {
  std::vector<std::string> boxes;
  std::istringstream lines(errorOutput);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("box: ", 0) == 0) boxes.push_back(line.substr(5));
  return boxes;
}

GameRunResult RunGame(const std::filesystem::path& folder, const GameRunOptions& options) {
  GameRunResult result;
  std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                  ("morv-run-" + std::to_string(getpid()) + "-" +
                                   std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directory(scratch);
  std::filesystem::path errorFile = scratch / "stderr.txt";
  std::filesystem::path automationFile = scratch / "automation.txt";
  if (!options.automation.empty()) {
    std::ofstream out(automationFile);
    out << options.automation;
  }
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
  std::ifstream in(errorFile, std::ios::binary);
  result.errorOutput.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return result;
}

uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t offset) {
  if (offset + 4 > bytes.size()) return 0;
  return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) | (uint32_t(bytes[offset + 3]) << 24);
}

}  // namespace testsupport
