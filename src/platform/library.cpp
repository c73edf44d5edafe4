#include "platform/library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace platform {

LibraryHandle LoadLibrary(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return nullptr;
  // A name without "/" would be searched for along the library path; it means the current folder.
  std::string exact(path);
  if (exact.find('/') == std::string::npos) exact = "./" + exact;
  if (access(exact.c_str(), F_OK) != 0) return nullptr;  // not there: nothing to report
  LibraryHandle library = dlopen(exact.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    std::fprintf(stderr, "library: %s\n", reason != nullptr ? reason : exact.c_str());
  }
  return library;
}

void* GetProcAddress(LibraryHandle library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return dlsym(library, name);
}

void FreeLibrary(LibraryHandle library) {
  if (library != nullptr) dlclose(library);
}

}  // namespace platform
