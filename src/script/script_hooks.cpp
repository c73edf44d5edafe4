#include "script/script_hooks.h"

namespace script {
namespace {

// Constant-initialised, so that it is empty before any installer runs, whatever the order of start-up.
constinit ScriptHooks installed{};

}  // namespace

void SetScriptHooks(const ScriptHooks& hooks) { installed = hooks; }

const ScriptHooks& InstalledScriptHooks() { return installed; }

}  // namespace script
