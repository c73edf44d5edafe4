// Display modes, the desktop, full screen and the vertical blank.
//
// Full screen comes in two forms. With a mode change the display switches to a mode of the game's size
// (FindFullScreenMode), so the picture fills it one to one. Without one (not asked for, no such mode, or
// the switch refused) the window covers the desktop in the desktop's own mode and the picture is scaled
// to it with its shape kept (letterboxed, see present_scaling.h). Either way the window keeps its client
// size, which is the game's picture and what mouse coordinates refer to.
#pragma once

#include <span>

#include "platform/window.h"

namespace platform {

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int refreshRate = 0;  // Hz; 0 when unknown
};

enum class FullScreenForm { Windowed, ModeChange, Desktop };

// The display modes of the primary display, index 0, 1, 2, ...; false past the last one.
bool EnumDisplayMode(int index, DisplayMode& mode);
// The desktop's size and colour depth (as it was before any mode change).
bool GetDesktopMode(DisplayMode& mode);
// The display's mode now: the mode of a full screen with a mode change while one is in force.
bool GetCurrentDisplayMode(DisplayMode& mode);
// True once the platform has a display (its video started; the headless one counts: it has modes, and a
// full screen there changes nothing but the window's record).
bool DisplayAvailable();

// The mode a full screen of width × height switches to: that size at 32 bits per pixel, else 24, else 16.
// False when the list has none.
bool FindFullScreenMode(std::span<const DisplayMode> modes, int width, int height, DisplayMode& chosen);

// Puts a top-level window in full screen: with modeChange the display switches to a mode of width ×
// height when one exists, otherwise (or when the switch fails) the window covers the desktop. After a
// mode change every top-level window is posted WmDisplayChange (wParam the bits per pixel, lParam the
// width in the low and the height in the high word), as it is after the mode goes back. False without a
// display, for a window that is gone, or when the system refuses both forms. Any thread (done on the UI
// thread).
bool EnterFullScreen(WindowHandle window, int width, int height, bool modeChange);
// Back to a window at the window's placement and style; a changed mode is restored. False without a
// display or for a window that is gone. Any thread.
bool LeaveFullScreen(WindowHandle window);
// How the window covers the screen now (Windowed for a window that is gone).
FullScreenForm GetFullScreenForm(WindowHandle window);

// Waits for the start of the display's next refresh, timed by the refresh rate of its current mode (60 Hz
// when unknown). Returns at once without a display.
void WaitForVerticalBlank();

}  // namespace platform
