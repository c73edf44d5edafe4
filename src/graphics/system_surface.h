// The system graphic: "system.mvg", held by the engine thread while it runs.
#pragma once

#include "graphics/surface.h"

namespace graphics {

extern graphics::Surface systemSurface;

// Loads "system.mvg" into the system surface; a missing or unreadable file is reported by the loader and
// leaves the surface empty.
void LoadSystemSurface();
void FreeSystemSurface();

}  // namespace graphics
