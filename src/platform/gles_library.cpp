/*
 * Opens the EGL and OpenGL ES libraries once, returning one shared table of their functions.
 */
#include "platform/gles_library.h"

#include "platform/runtime_library_names.h"

namespace platform {

const GlesFunctions* Gles() {
  // Initialised once, even with racing threads; a failed open leaves null for every later call,
  // never retried.
  static const GlesFunctions* const opened = []() -> const GlesFunctions* {
    static GlesFunctions table;
    const char* const libraries[] = {EglLibrary, GlesLibrary};
    const RuntimeSymbol symbols[] = {MORV_EGL_FUNCTIONS(MORV_RUNTIME_SYMBOL) MORV_GLES_FUNCTIONS(MORV_RUNTIME_SYMBOL)};
    if (!OpenRuntimeLibraries("OpenGL ES", libraries, symbols)) return nullptr;
    return &table;
  }();
  return opened;
}

}  // namespace platform
