// The SDL windows behind shown top-level windows when there is a real display. UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui_state.h"

namespace platform {

// Makes (or shows again) the SDL window of a shown top-level window. False when SDL cannot make it.
bool OpenSdlWindow(Window& window);
void HideSdlWindow(Window& window);
void CloseSdlWindow(Window& window);
void UpdateSdlWindowTitle(Window& window);
// Applies the window's client placement and frame (not while it is full screen).
void UpdateSdlWindowPlacement(Window& window);
// Applies the window's full-screen form (window.fullScreen, window.fullScreenMode); a mode change that
// fails becomes the desktop form, and when that fails too the window goes back to its placement
// (Windowed) and false is returned. True without an SDL window.
bool ApplySdlFullScreen(Window& window);
void MinimizeSdlWindow(Window& window);
void RestoreSdlWindow(Window& window);

// Uploads the frame and shows it scaled to the window (kept for redraws).
void ShowFrameInWindow(Window& window, std::shared_ptr<const Frame> frame);
// Shows the kept frame again (after the window was exposed or resized).
void RedrawSdlWindow(Window& window);

// The window of an SDL window id, or null.
Window* FindWindowBySdlId(uint32_t sdlWindowId);

// Converts a point in the SDL window to the game picture's pixels (client coordinates at the game's
// resolution), following the scaling and letterboxing of RedrawSdlWindow.
void WindowToGamePoint(const Window& window, int windowX, int windowY, int& gameX, int& gameY);

}  // namespace platform
