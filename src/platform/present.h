// Handing a finished picture to the UI thread, which shows it in a window.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace platform {

// Copies the picture (32-bit 0x00RRGGBB pixels, pitch in bytes) as the latest frame of the window; the
// UI thread shows it at its next turn (latest wins). Any thread. Counts as one presented frame for the
// automation's "wait-frames" and is what "snapshot" writes.
void PresentFrame(WindowHandle window, const uint32_t* pixels, int width, int height, int pitchBytes);

// Shows the window's last presented picture again, scaled to the window as it is now (a window's
// WmPaint). UI thread; nothing without a display.
void RepaintWindow(WindowHandle window);

}  // namespace platform
