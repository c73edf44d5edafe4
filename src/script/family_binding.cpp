/*
 * Binds each name and handler through BindCommand in order; a failed binding is reported on
 * standard error and the remaining bindings still go ahead.
 */
#include "script/family_binding.h"

#include <cstdio>

namespace script {

void BindFamily(std::span<const CommandBinding> bindings) {
  for (const CommandBinding& binding : bindings) {
    if (BindCommand(binding.name, binding.handler)) continue;
    std::fprintf(stderr, "cannot bind the %.*s command\n", static_cast<int>(binding.name.size()),
                 binding.name.data());
  }
}

}  // namespace script
