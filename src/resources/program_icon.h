// The program's icon resource: a speech bubble on a purple tile, the icon of the game window and of the
// frame window, and what `WindowIconChange` hands the game window.
#pragma once

#include <cstdint>

#include "platform/icon.h"

namespace resources {

// The id of the program's icon; no other id names an icon.
constexpr uint16_t ProgramIconId = 212;

// The icon of that resource id (32 × 32 pixels), or null for any other id. The icon is drawn on the first
// call and lives until the process ends. Any thread.
const platform::Icon* LoadIcon(uint16_t id);

}  // namespace resources
