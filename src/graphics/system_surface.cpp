#include "graphics/system_surface.h"

namespace graphics {

graphics::Surface systemSurface;

void LoadSystemSurface() { (void)systemSurface.LoadFile("system.mvg"); }

void FreeSystemSurface() { systemSurface.Free(); }

}  // namespace graphics
