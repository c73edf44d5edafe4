#include "support/automation_limits.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/automation_script.h"
#include "support/time_scale.h"

namespace testsupport {

namespace {

// The largest number the program's automation takes as a limit.
constexpr int64_t LargestLimitMs = std::numeric_limits<int32_t>::max();

// The script's lines as the program counts them: line N is lines[N - 1]; joined with '\n' they give the
// script back.
std::vector<std::string_view> SplitLines(std::string_view script) {
  std::vector<std::string_view> lines;
  for (;;) {
    const size_t end = script.find('\n');
    lines.push_back(script.substr(0, end));
    if (end == std::string_view::npos) return lines;
    script.remove_prefix(end + 1);
  }
}

// The line rewritten as `command`, keeping its indentation and its CR.
std::string Rewritten(std::string_view line, const std::string& command) {
  const size_t start = line.find_first_not_of(" \t");
  std::string text(line.substr(0, start));
  text += command;
  if (!line.empty() && line.back() == '\r') text += '\r';
  return text;
}

}  // namespace

std::string ScaleAutomationLimits(std::string_view script, double factor) {
  std::vector<platform::AutomationCommand> commands;
  platform::AutomationParseError error;
  if (!platform::ParseAutomationScript(script, commands, error)) return std::string(script);
  const std::vector<std::string_view> lines = SplitLines(script);
  std::vector<std::string> rewritten(lines.begin(), lines.end());
  auto limit = [factor](int64_t ms) { return std::to_string(ScaleLimit(ms, factor, LargestLimitMs)); };
  for (const platform::AutomationCommand& command : commands) {
    const size_t at = static_cast<size_t>(command.line - 1);
    if (at >= lines.size()) continue;
    if (command.op == platform::AutomationOp::WaitInput)
      rewritten[at] = Rewritten(lines[at], "wait-input " + limit(command.number));
    else if (command.op == platform::AutomationOp::WaitFrames)
      rewritten[at] = Rewritten(lines[at], "wait-frames " + std::to_string(command.number) + " " + limit(command.limitMs));
  }
  std::string text;
  for (size_t i = 0; i < rewritten.size(); ++i) {
    if (i > 0) text += '\n';
    text += rewritten[i];
  }
  return text;
}

}  // namespace testsupport
