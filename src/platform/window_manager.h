// Whether a window manager looks after the windows of the display: on an X server without one (a bare
// session, as game cabinets and kiosks run), nobody carries out a request to show a window full screen.
#pragma once

struct SDL_Window;

namespace platform {

// False only for a window on an X server where no window manager has announced itself; true elsewhere
// (other video drivers, or when the display cannot be asked).
bool HasWindowManager(SDL_Window* window);

}  // namespace platform
