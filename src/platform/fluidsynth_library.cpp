/*
 * Opens the FluidSynth library once, at the first call, and fills a static table with its
 * functions; the static initialisation makes concurrent first calls wait for that one attempt, and
 * a failure stays null for the run.
 */
#include "platform/fluidsynth_library.h"

#include "platform/runtime_library_names.h"

namespace platform {

const FluidSynthFunctions* FluidSynth() {
  static const FluidSynthFunctions* const opened = []() -> const FluidSynthFunctions* {
    static FluidSynthFunctions table;
    const char* const libraries[] = {FluidSynthLibrary};
    const RuntimeSymbol symbols[] = {MORV_FLUIDSYNTH_FUNCTIONS(MORV_RUNTIME_SYMBOL)};
    if (!OpenRuntimeLibraries("MIDI", libraries, symbols)) return nullptr;
    table.fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    table.fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    table.fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    return &table;
  }();
  return opened;
}

}  // namespace platform
