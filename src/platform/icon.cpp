/*
 * Reads or swaps a window's big or small icon under the UI lock, then refreshes the shown icon
 * outside it.
 */
#include "platform/icon.h"

#include <mutex>

#include "platform/sdl_window.h"
#include "platform/ui_state.h"

namespace platform {

const Icon* GetWindowIcon(WindowHandle window, WParam kind) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  if (!IsWindowLocked(ui, window)) return nullptr;
  if (kind == IconBig) return window->bigIcon;
  if (kind == IconSmall) return window->smallIcon;
  return nullptr;
}

LResult SetWindowIcon(WindowHandle window, WParam kind, const Icon* icon) {
  const Icon* previous = nullptr;
  {
    UiState& ui = Ui();
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, window) || (kind != IconBig && kind != IconSmall)) return 0;
    const Icon*& slot = kind == IconBig ? window->bigIcon : window->smallIcon;
    previous = slot;
    slot = icon;
  }
  // Runs after the block releases the UI mutex, so the SDL update never holds it.
  UpdateSdlWindowIcon(*window);
  // The replaced icon pointer returns as the LResult; none becomes 0.
  return reinterpret_cast<LResult>(previous);
}

}  // namespace platform
