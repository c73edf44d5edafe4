// Picture coordinates for the selection areas: where a mouse message's point and the cursor lie in the
// game's picture.
//
// The platform delivers every mouse position in the picture's own pixels (the client area at the game's
// resolution): the point of a button, move or wheel message, and the cursor position it keeps. Whatever
// the window's or screen's size, full screen with the desktop's resolution included, it has already
// undone the scaling that shows the picture, with the picture's displayed size over its own size and
// the black bars of letterboxing left out (platform/present_scaling.h). So both conversions below take a
// point as it comes; they stay the one place where the areas read a point, should a display ever hand
// points in another measure.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace text {

// A point of a message that carries screen coordinates (the wheel) and of the cursor position.
platform::Point MapScreenToRender(platform::WindowHandle window, platform::Point point);
// A point of a button or move message (client coordinates).
platform::Point MapClientToRender(platform::WindowHandle window, int32_t x, int32_t y);

// Where the mouse is over the window, in picture coordinates: the last position the window was told of.
// Before the mouse has been over it, (-1, -1): a point outside the picture. Any thread.
platform::Point CursorRenderPoint(platform::WindowHandle window);

}  // namespace text
