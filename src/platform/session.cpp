// Session notifications. The desktop's lock and console events reach the program as WmWtsSessionChange;
// here they come from the automation's "session" command (no system source is listened to).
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
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  if (!IsWindowLocked(ui, window)) return false;
  if (std::find(ui.sessionWindows.begin(), ui.sessionWindows.end(), window) == ui.sessionWindows.end())
    ui.sessionWindows.push_back(window);
  return true;
}

void UnregisterSessionNotification(WindowHandle window) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  std::erase(ui.sessionWindows, window);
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
