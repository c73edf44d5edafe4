/*
 * Defines the shared plug-in handle, null until the engine thread loads it.
 */
#include "core/plugin_module.h"

namespace core {

std::atomic<platform::LibraryHandle> pluginModule{nullptr};

}  // namespace core
