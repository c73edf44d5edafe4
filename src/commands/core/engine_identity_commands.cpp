// ExclusiveCheck and DebugModeCheck: what a game's scripts ask of the engine they run on.
#include "commands/core/system_commands.h"

namespace core {

// Any count other than eleven answers 0 without reading an argument, so a shorter or longer call
// never matches.
script::CommandResultPtr ExclusiveCheck(script::ScriptContext&, const script::Arguments& arguments) {
  if (arguments.Count() != 11) return script::CommandResult::MakeInteger(0);
  std::array<uint8_t, 16> given{};
  const auto first = static_cast<uint32_t>(arguments.Int(0));
  // The first argument fills bytes 0 to 3 low byte first: 0x11223344 gives 44 33 22 11.
  for (int i = 0; i < 4; ++i) given[static_cast<size_t>(i)] = static_cast<uint8_t>(first >> (8 * i));
  for (int value = 0; value < 2; ++value) {
    // Arguments 1 and 2 give only their low 16 bits, low byte first, to bytes 4-5 and 6-7; higher
    // bits are dropped.
    const auto word = static_cast<uint32_t>(arguments.Int(1 + value));
    given[static_cast<size_t>(4 + 2 * value)] = static_cast<uint8_t>(word);
    given[static_cast<size_t>(5 + 2 * value)] = static_cast<uint8_t>(word >> 8);
  }
  // Arguments 3 to 10 keep only their low 8 bits as bytes 8 to 15, and then the whole array is
  // compared with EngineIdentifier.
  for (int i = 0; i < 8; ++i) given[static_cast<size_t>(8 + i)] = static_cast<uint8_t>(arguments.Int(3 + i));
  return script::CommandResult::MakeInteger(given == EngineIdentifier ? 1 : 0);
}

script::CommandResultPtr DebugModeCheck(script::ScriptContext&, const script::Arguments&) {
  return script::CommandResult::MakeInteger(0);
}

}  // namespace core
