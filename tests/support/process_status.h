// What the system shows of a running process in /proc/PROCESS/status, for the tests and benchmarks that
// wait for or measure a state of the program from outside (its memory, the signals it catches).
#pragma once

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace testsupport {

// The rest of the status line `name` of the process (a process id, or "self"), after the name and its colon;
// empty when there is none or the process has gone.
inline std::string ProcessStatusField(const std::string& process, std::string_view name) {
  std::ifstream status("/proc/" + process + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ':')
      return line.substr(name.size() + 1);
  return "";
}
inline std::string ProcessStatusField(int process, std::string_view name) {
  return ProcessStatusField(std::to_string(process), name);
}

// A size line ("VmHWM", "VmRSS") in KB; -1 when it cannot be read.
inline long ProcessStatusKb(const std::string& process, std::string_view name) {
  const std::string value = ProcessStatusField(process, name);
  return value.empty() ? -1 : std::atol(value.c_str());
}
inline long ProcessStatusKb(int process, std::string_view name) {
  return ProcessStatusKb(std::to_string(process), name);
}

// True once the process has a handler of its own for the signal (its SigCgt mask); false when that cannot
// be read.
inline bool ProcessCatches(int process, int signal) {
  const std::string caught = ProcessStatusField(process, "SigCgt");
  return !caught.empty() && (std::strtoull(caught.c_str(), nullptr, 16) & (1ull << (signal - 1))) != 0;
}

}  // namespace testsupport
