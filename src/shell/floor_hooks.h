// Installs the hooks records through which lower floors reach higher ones: the interpreter's and the
// commands' (script/script_hooks.h) with the command families and the save files, the game window's popup
// menu's (window/popup_menu_hooks.h) with the menu's saves and loads, the running frame's skip setting, the
// font face and the save files' watcher, and the automation's (platform/automation.h) with the seeding of
// the random generator.
//
// src/install_floor_hooks.cpp calls it before main in every program that links the engine (the game, the
// tests, the fuzz targets, the benchmarks), so that each runs scripts as the game does.
#pragma once

namespace shell {

void InstallFloorHooks();

}  // namespace shell
