/*
 * Owns the system graphic surface; LoadSystemSurface reads "system.mvg", ignoring failure.
 */
#include "shell/system_surface.h"

namespace shell {

graphics::Surface systemSurface;

void LoadSystemSurface() { (void)systemSurface.LoadFile("system.mvg"); }

void FreeSystemSurface() { systemSurface.Free(); }

}  // namespace shell
