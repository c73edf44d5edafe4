#include "platform/cursor_position.h"

#include <SDL.h>

#include <mutex>

#include "platform/input.h"
#include "platform/sdl_window.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

// UI thread: the window has the input. With a real display the desktop says so; headless, the window
// shown last has it, as injected input goes there.
bool IsForeground(WindowHandle window) {
  if (window->sdlWindow != nullptr)
    return (SDL_GetWindowFlags(window->sdlWindow) & (SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_MOUSE_FOCUS)) != 0;
  return InputTargetWindow() == window;
}

bool IsLive(WindowHandle window) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return IsWindowLocked(ui, window);
}

}  // namespace

bool GetCursorPos(WindowHandle window, Point& point) {
  if (LastMousePosition(window, point.x, point.y)) return true;
  if (!HasRealDisplay()) return false;
  LResult known = 0;
  Point found;
  const bool ran = SendTaskToUi(
      [&]() -> LResult {
        if (!IsLive(window) || window->sdlWindow == nullptr) return 0;
        int globalX = 0;
        int globalY = 0;
        int windowX = 0;
        int windowY = 0;
        SDL_GetGlobalMouseState(&globalX, &globalY);
        SDL_GetWindowPosition(window->sdlWindow, &windowX, &windowY);
        WindowToGamePoint(*window, globalX - windowX, globalY - windowY, found.x, found.y);
        return 1;
      },
      known);
  if (!ran || known == 0) return false;
  point = found;
  return true;
}

bool SetCursorPos(WindowHandle window, Point point) {
  LResult moved = 0;
  const bool ran = SendTaskToUi(
      [&]() -> LResult {
        if (!IsLive(window) || !IsForeground(window)) return 0;
        if (window->sdlWindow != nullptr) {
          int windowX = 0;
          int windowY = 0;
          GameToWindowPoint(*window, point.x, point.y, windowX, windowY);
          SDL_WarpMouseInWindow(window->sdlWindow, windowX, windowY);
        }
        // The move is delivered here too, so the window sees it where the desktop reports no warp.
        InputEvent move;
        move.kind = InputKind::MouseMove;
        move.window = window;
        move.x = point.x;
        move.y = point.y;
        DeliverInput(move);
        return 1;
      },
      moved);
  return ran && moved != 0;
}

}  // namespace platform
