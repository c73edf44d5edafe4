// The program's connection to an X server, seen from where it can break: Xlib ends the process on any
// X error and on a broken connection, which would tear the static objects down under the running threads.
// Here an X error is reported and the program goes on; a broken connection (the server ended, as at a
// logout) parks the thread that met it inside its call and ends the session without the display
// (platform/session_end.h); and a window that another client destroys is reported through SDL's
// window-manager events. UI thread only; nothing happens on other video drivers.
#pragma once

union SDL_Event;
struct _XDisplay;  // Xlib's Display
struct SDL_Window;

namespace platform {

// Before SDL's video starts: a broken connection, from then on, ends the session (Xlib's handler for it
// is process-wide, so it covers SDL's own start).
void WatchXConnectionBreaks();
// After SDL's video has started: takes over Xlib's error handling for SDL's display (SDL sets a handler of
// its own as it starts) and asks SDL for the X events that tell of a destroyed window.
void WatchXConnection();

// The X window behind an SDL window; 0 when there is none (another video driver).
unsigned long XWindowOf(SDL_Window* window);
// The X window and the display connection it lives on; false on other video drivers.
bool XWindowAndDisplayOf(SDL_Window* window, unsigned long& xWindow, _XDisplay*& display);

// True when the event is the X server's notice that an X window was destroyed; its id in `destroyed`.
bool XWindowDestroyed(const SDL_Event& event, unsigned long& destroyed);

}  // namespace platform
