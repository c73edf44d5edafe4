// Compiled into every program that links the engine, as main.cpp is into each edition: installs the
// floors' hooks records (shell/floor_hooks.h) while the program starts, before main, so that the game,
// the tests, the fuzz targets and the benchmarks all reach the higher floors the same way. The records are
// constant-initialised, so they are empty, not unset, until this runs.
#include "shell/floor_hooks.h"

namespace {

[[maybe_unused]] const bool floorHooksInstalled = (shell::InstallFloorHooks(), true);

}  // namespace
