// Where the mouse pointer is over a window and moving it there, in the window's picture pixels (client
// coordinates at the game's resolution), in every screen form: the platform maps the pointer through the
// window's scaling and letterboxing both ways.
#pragma once

#include "platform/window.h"

namespace platform {

// The pointer's position over the window: the last one delivered to it; without one, with a real display,
// where the pointer is now (outside the picture when it is elsewhere: below 0 or at the picture's size and
// beyond). False when it is not known (headless, before any mouse input reached the window). Any thread.
bool GetCursorPos(WindowHandle window, Point& point);

// When the window is the foreground window (it has the input), moves the pointer to the point of its
// picture: the window then gets the mouse move as from the player, and GetCursorPos gives the point. False,
// with nothing moved, when it is not the foreground window or is gone. Any thread.
bool SetCursorPos(WindowHandle window, Point point);

}  // namespace platform
