// The labels of the popup menu's save and load slot items, which the save floor's watcher rewrites whenever
// the save files change.
#pragma once

#include <cstdint>
#include <string_view>

namespace window {

// Slots the save and load menus list (1 to SlotMenuSlotCount).
constexpr int32_t SlotMenuSlotCount = 10;

// Sets the text (code-page bytes) of the game window's save item and load item of the slot; the load item
// is enabled when the slot's file exists and greyed when it does not. Any thread; nothing before the
// window's menus are made or after they have gone.
void SetSlotMenuLabel(int32_t slot, std::string_view label, bool fileExists);

}  // namespace window
