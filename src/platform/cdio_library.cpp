/*
 * Opens libcdio, libcdio_cdda and libcdio_paranoia on the first call and fills a static table of
 * their symbols. Later calls return the same pointer, or null when opening failed.
 */
#include "platform/cdio_library.h"

#include "platform/runtime_library_names.h"

namespace platform {

const CdioFunctions* Cdio() {
  // C++ runs this initializer only once, even when the first calls come from several threads at
  // the same time.
  static const CdioFunctions* const opened = []() -> const CdioFunctions* {
    static CdioFunctions table;
    const char* const libraries[] = {CdioLibrary, CdioCddaLibrary, CdioParanoiaLibrary};
    const RuntimeSymbol symbols[] = {MORV_CDIO_FUNCTIONS(MORV_RUNTIME_SYMBOL)};
    if (!OpenRuntimeLibraries("CD", libraries, symbols)) return nullptr;
    *table.cdio_loglevel_default = CDIO_LOG_ERROR;
    return &table;
  }();
  return opened;
}

}  // namespace platform
