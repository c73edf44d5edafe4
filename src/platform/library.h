// Loading a shared library by explicit path (the script plug-in).
#pragma once

#include <string_view>

namespace platform {

using LibraryHandle = void*;

// Loads the library at exactly that path (never searched for); null when missing or not loadable.
LibraryHandle LoadLibrary(std::string_view path);
void* GetProcAddress(LibraryHandle library, const char* name);
void FreeLibrary(LibraryHandle library);

}  // namespace platform
