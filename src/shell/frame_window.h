// The hidden frame window: work that other threads hand to the UI thread (the private messages of
// core/ui_messages.h that need no game window), and the program's end.
#pragma once

#include <cstdint>

#include "core/ui_messages.h"
#include "platform/window.h"

namespace shell {

// Window class of the frame window.
constexpr const char* FrameWindowClassName = "MorvApplicationWindowClass";

// The pause state of the desktop lock and console notifications, used only by FrameWindowProc.
struct LockPauseState {
  int32_t savedCdTrack = 0;         // CD track playing when the pause began, 0 none
  uint8_t consoleDisconnected = 0;
  uint8_t paused = 0;
};

// Registers the class and creates the hidden window; null when it cannot be made.
platform::WindowHandle CreateFrameWindow();
// Registers the window for desktop-lock and console notifications where the system offers them.
bool RegisterSessionNotification(platform::WindowHandle window);
bool UnregisterSessionNotification(platform::WindowHandle window);
platform::LResult FrameWindowProc(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam);

}  // namespace shell
