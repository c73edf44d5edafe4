// Fuzzes the automation script's parser with arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/automation_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<platform::AutomationCommand> commands;
  platform::AutomationParseError error;
  // A parse that succeeds must give every command a positive line, and one that fails must report
  // a positive line and a reason; anything else traps, so the fuzzer records the input.
  if (platform::ParseAutomationScript(text, commands, error)) {
    for (const platform::AutomationCommand& command : commands)
      if (command.line <= 0) __builtin_trap();
  } else if (error.line <= 0 || error.reason.empty()) {
    __builtin_trap();
  }
  // The same text also goes through the key parser, where only a crash counts.
  uint8_t key = 0;
  (void)platform::ParseAutomationKey(text, key);
  return 0;
}
