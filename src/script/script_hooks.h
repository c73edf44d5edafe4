// What the interpreter and the command handlers need from the floors above them: the binder of every
// command family, and the save files' loads, saves and state images.
//
// The shell installs the record once, before main runs, in every program that links the engine
// (shell/floor_hooks.h); it is read only afterwards. A hook left empty does nothing: no family is bound,
// and a load, a save or a state image is refused (false).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace script {

class ScriptContext;

struct ScriptHooks {
  // Binds every family's handlers with BindCommand; called once, by the first GetCommandTable.
  void (*bindCommandFamilies)() = nullptr;
  // Loads the state of save slot `slot` into the context; false when the slot was refused and the running
  // state is untouched.
  bool (*loadFromSlot)(int32_t slot, ScriptContext& context) = nullptr;
  // Writes the running state into save slot `slot` ("savedata.%03d") or into the named file of the save
  // directory; false when nothing was written.
  bool (*saveToSlot)(int32_t slot, ScriptContext& context) = nullptr;
  bool (*saveToNamedFile)(std::string_view name, ScriptContext& context,
                          std::optional<std::string_view> comment) = nullptr;
  // ScriptContext::WriteStateImage and ScriptContext::ReadStateImage (script_context.h).
  bool (*writeStateImage)(ScriptContext& context, std::vector<uint8_t>& file) = nullptr;
  bool (*readStateImage)(ScriptContext& context, std::span<const uint8_t> file, uint32_t headerOffset,
                         std::string& error) = nullptr;
};

void SetScriptHooks(const ScriptHooks& hooks);
const ScriptHooks& InstalledScriptHooks();

}  // namespace script
