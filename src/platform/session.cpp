// Session notifications. The desktop's lock and console events reach the program as WmWtsSessionChange;
// they come from the login manager's Lock and Unlock signals where a system bus and a session exist, and
// from the automation's "session" command.
#include "platform/session.h"

#include <algorithm>
#include <vector>

#include "platform/session_delivery.h"
#include "platform/ui_state.h"

namespace platform {

namespace {
constexpr LParam CurrentSessionId = 1;
}

bool RegisterSessionNotification(WindowHandle window) {
  {
    UiState& ui = Ui();
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, window)) return false;
    if (std::find(ui.sessionWindows.begin(), ui.sessionWindows.end(), window) == ui.sessionWindows.end())
      ui.sessionWindows.push_back(window);
  }
  StartSessionSignals();
  return true;
}

void UnregisterSessionNotification(WindowHandle window) {
  bool last = false;
  {
    UiState& ui = Ui();
    std::lock_guard lock(ui.mutex);
    std::erase(ui.sessionWindows, window);
    last = ui.sessionWindows.empty();
  }
  if (last) StopSessionSignals();
}

void DeliverSessionEvent(int event) {
  std::vector<WindowHandle> windows;
  {
    UiState& ui = Ui();
    std::lock_guard lock(ui.mutex);
    windows = ui.sessionWindows;
  }
  for (WindowHandle window : windows)
    PostMessage(window, WmWtsSessionChange, static_cast<WParam>(event), CurrentSessionId);
}

}  // namespace platform
