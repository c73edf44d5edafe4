// Display modes and the desktop.
#pragma once

namespace platform {

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};

// The display modes of the primary display, index 0, 1, 2, ...; false past the last one.
bool EnumDisplayMode(int index, DisplayMode& mode);
// The desktop's current size and colour depth.
bool GetDesktopMode(DisplayMode& mode);

}  // namespace platform
