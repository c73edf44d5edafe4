#include "graphics/system_surface.h"

#include "graphics/engine_lock.h"

namespace graphics {

graphics::Surface systemSurface;

void LoadSystemSurface() { (void)systemSurface.LoadFile("system.mvg"); }

// Under the engine lock: the composing thread reads every surface's planes and texture tiles while it holds it.
void FreeSystemSurface() {
  EngineLockHold hold(engineLock);
  systemSurface.Free();
}

}  // namespace graphics
