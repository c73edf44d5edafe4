// The script plug-in library, loaded by the engine thread from the game folder when it is there.
#pragma once

#include <atomic>

#include "platform/library.h"

namespace core {

// File name of the plug-in in the game folder; loaded only by this explicit path.
constexpr const char* PluginFileName = "./Deda2zov.so";
// The loaded plug-in, or null. Set and cleared by the engine thread; read by the script loader.
extern std::atomic<platform::LibraryHandle> pluginModule;

}  // namespace core
