// Session notifications (desktop lock, console connect): WmWtsSessionChange to registered windows.
#pragma once

#include "platform/window.h"

namespace platform {

constexpr int WtsConsoleConnect = 1;
constexpr int WtsConsoleDisconnect = 2;
constexpr int WtsSessionLock = 7;
constexpr int WtsSessionUnlock = 8;

// False when the system offers no session notifications (the window then gets none).
bool RegisterSessionNotification(WindowHandle window);
void UnregisterSessionNotification(WindowHandle window);

}  // namespace platform
