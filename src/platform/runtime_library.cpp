/*
 * Opens a set of shared libraries and resolves named symbols across them, all or nothing:
 * addresses are collected in a local list and written to the callers' slots only when every
 * library opened and every symbol was found; otherwise one line naming the user and the reason
 * goes to standard error. Handles are never closed.
 */
#include "platform/runtime_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

bool OpenRuntimeLibraries(std::string_view user, std::span<const char* const> libraries,
                          std::span<const RuntimeSymbol> symbols) {
  std::vector<void*> handles;
  std::vector<void*> addresses;
  std::string failure;
  for (const char* library : libraries) {
    // RTLD_NOW: a library whose own dependencies cannot be satisfied fails here, not at a later call.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();  // the calling thread's own
      failure = reason != nullptr ? reason : std::string(library) + " cannot be opened";
      break;
    }
    handles.push_back(handle);
  }
  // Stops at the first failure; each symbol takes its address from the first library, in listed
  // order, that has it.
  for (size_t i = 0; failure.empty() && i < symbols.size(); ++i) {
    void* address = nullptr;
    for (void* handle : handles) {
      address = dlsym(handle, symbols[i].name);
      if (address != nullptr) break;
    }
    if (address == nullptr) {
      failure = std::string(symbols[i].name) + " is missing from";
      for (const char* library : libraries) failure += std::string(" ") + library;
    }
    addresses.push_back(address);
  }
  if (!failure.empty()) {
    std::fprintf(stderr, "%.*s: unavailable: %s\n", static_cast<int>(user.size()), user.data(), failure.c_str());
    return false;
  }
  // Written only after all succeeded, so a failed set leaves every slot as it was.
  for (size_t i = 0; i < symbols.size(); ++i) *symbols[i].address = addresses[i];
  return true;
}

}  // namespace platform
