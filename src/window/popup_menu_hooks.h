// What the game window's popup menu needs from the floors above it: the save and load of a slot, the
// running script's skip setting, the font face of the story text, and the watcher of the save files.
//
// The shell installs the record once, before main runs (shell/floor_hooks.h); it is read only afterwards.
// A hook left empty does nothing (frameSkipMode answers 0).
#pragma once

#include <cstdint>
#include <string_view>

namespace window {

struct PopupMenuHooks {
  // UI thread, the slot's item chosen (1 to 10): the save and the load with their questions.
  void (*saveToSlot)(int32_t slot) = nullptr;
  void (*loadFromSlot)(int32_t slot) = nullptr;
  // The skip setting of the running script's current frame (0: it may not skip); 0 without a frame.
  int32_t (*frameSkipMode)() = nullptr;
  // UI thread: a face (code-page bytes, at most 31) was chosen for every font slot. The engine thread
  // applies it at its next safe point.
  void (*chooseFontFace)(std::string_view face) = nullptr;
  // The watcher that labels the slot items: started when the game window is made, stopped when it goes.
  void (*startSaveMenuWatcher)() = nullptr;
  void (*stopSaveMenuWatcher)() = nullptr;
};

void SetPopupMenuHooks(const PopupMenuHooks& hooks);
const PopupMenuHooks& InstalledPopupMenuHooks();

}  // namespace window
