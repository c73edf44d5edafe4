// The SDL windows behind shown top-level windows when there is a real display. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui_state.h"

namespace platform {

// Makes (or shows again) the SDL window of a shown top-level window. False when SDL cannot make it.
bool OpenSdlWindow(Window& window);
void HideSdlWindow(Window& window);
// Destroys the SDL window (once the display is lost: only lets it go, as AbandonSdlWindow).
void CloseSdlWindow(Window& window);
// The same for a window whose X window another client destroyed, without waiting on the display for it.
void CloseSdlWindowOfDestroyedXWindow(Window& window);
// Forgets the SDL window, its renderer and texture without calling SDL (as once the X server has gone).
void AbandonSdlWindow(Window& window);
void UpdateSdlWindowTitle(Window& window);
// Shows the window's big icon, else its small one; with neither, an empty icon.
void UpdateSdlWindowIcon(Window& window);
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
// Sets (or, with an empty function, removes) what is drawn over every picture the window shows, and shows
// the kept picture again with it (a black one of the window's size when none was shown yet).
void SetWindowOverlay(Window& window, std::function<void(uint32_t* pixels, int width, int height)> overlay);
// Shows the kept picture again with the overlay drawn anew (what it draws has changed).
void RefreshWindowOverlay(Window& window);

// The window of an SDL window id, or null.
Window* FindWindowBySdlId(uint32_t sdlWindowId);
// The window shown through the X window of that id, or null.
Window* FindWindowByNativeId(unsigned long nativeWindow);

// Converts a point in the SDL window to the game picture's pixels (client coordinates at the game's
// resolution), following the scaling and letterboxing of RedrawSdlWindow.
void WindowToGamePoint(const Window& window, int windowX, int windowY, int& gameX, int& gameY);
// The other way: a point of the SDL window that shows the game picture's pixel, which WindowToGamePoint
// takes back to that pixel.
void GameToWindowPoint(const Window& window, int gameX, int gameY, int& windowX, int& windowY);

}  // namespace platform
