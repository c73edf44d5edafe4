/*
 * Defines the shared atomic plugin library handle, null until set.
 */
#include "shell/plugin_module.h"

namespace shell {

std::atomic<platform::LibraryHandle> pluginModule{nullptr};

}  // namespace shell
