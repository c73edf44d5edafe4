// Handing a finished picture to the UI thread, which shows it in a window.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/window.h"

namespace platform {

// Copies the picture (32-bit 0x00RRGGBB pixels, pitch in bytes) as the latest frame of the window; the
// UI thread shows it at its next turn (latest wins). Any thread. Counts as one presented frame for the
// automation's "wait-frames" and is what "snapshot" writes.
void PresentFrame(WindowHandle window, const uint32_t* pixels, int width, int height, int pitchBytes);

struct Frame;

// A frame of the size for a picture made in place (present_store.h), then handed over by PresentMadeFrame
// without another copy: a movie converts each picture straight into one. Its pixels are not cleared.
std::shared_ptr<Frame> FrameToMake(int width, int height);
// Presents a frame from FrameToMake as PresentFrame presents a copied picture, or a frame that holds a
// movie's planar picture (present_store.h), which the window draws scaled to the frame's size without
// converting it first; a null frame, one of no size, or one whose pixels no longer match its size, is
// dropped.
void PresentMadeFrame(WindowHandle window, std::shared_ptr<Frame> frame);

// Shows the window's last presented picture again, scaled to the window as it is now (a window's
// WmPaint). UI thread; nothing without a display.
void RepaintWindow(WindowHandle window);

// How the game window reaches the screen. Software: each picture is copied to the display in memory, and no
// OpenGL library is opened. Accelerated: SDL's OpenGL renderer draws it (the software form where it cannot
// be made). Boxes and dialogs always present in software. Software until set; set at start-up, before the
// game window is shown (a window already shown keeps its form).
enum class PresentForm { Software, Accelerated };
void SetWindowPresentForm(PresentForm form);

}  // namespace platform
