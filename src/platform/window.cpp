// Window classes and windows: creation, destruction, showing, placement and per-window data.
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/present_store.h"
#include "platform/sdl_window.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

// Runs a window operation on the UI thread, from whichever thread asked; false when it could not run.
template <typename Operation>
bool OnUiThread(Operation operation, LResult& result) {
  return SendTaskToUi([&]() -> LResult { return operation(); }, result);
}

// Takes the window out of every list; the caller frees it.
void Unlink(WindowHandle window) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  ui.windows.erase(window);
  std::erase_if(ui.timers, [&](const Timer& timer) { return timer.window == window; });
  std::erase(ui.sessionWindows, window);
  if (ui.focus == window) ui.focus = nullptr;
}

}  // namespace

bool RegisterWindowClass(const WindowClass& windowClass) {
  if (windowClass.name.empty() || windowClass.procedure == nullptr) return false;
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return ui.classes.emplace(windowClass.name, windowClass).second;
}

WindowHandle CreateWindow(std::string_view className, std::string_view titleUtf8, uint32_t style, int x, int y,
                          int width, int height, WindowHandle parent) {
  if (!IsUiThread()) {
    LResult result = 0;
    const std::string name(className);
    const std::string title(titleUtf8);
    if (!OnUiThread([&] { return reinterpret_cast<LResult>(CreateWindow(name, title, style, x, y, width, height, parent)); },
                    result))
      return nullptr;
    return reinterpret_cast<WindowHandle>(result);
  }
  UiState& ui = Ui();
  auto* window = new Window;
  {
    std::lock_guard lock(ui.mutex);
    const auto found = ui.classes.find(std::string(className));
    if (found == ui.classes.end() || (parent != nullptr && !IsWindowLocked(ui, parent))) {
      delete window;
      return nullptr;
    }
    window->procedure = found->second.procedure;
    window->classStyle = found->second.style;
    window->classCursor = found->second.cursor;
    window->style = style & ~WsVisible;
    window->title = std::string(titleUtf8);
    window->x = x;
    window->y = y;
    window->width = std::max(0, width);
    window->height = std::max(0, height);
    window->parent = parent;
    ui.windows.insert(window);
  }
  // A procedure that answers -1 to WmCreate refuses the window.
  if (window->procedure(window, WmCreate, 0, 0) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  if ((style & WsVisible) && IsWindow(window)) ShowWindow(window, SwShow);
  return IsWindow(window) ? window : nullptr;
}

bool DestroyWindow(WindowHandle window) {
  if (!IsUiThread()) {
    LResult result = 0;
    return OnUiThread([&] { return static_cast<LResult>(DestroyWindow(window)); }, result) && result != 0;
  }
  UiState& ui = Ui();
  WindowProcedure procedure = nullptr;
  {
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, window)) return false;
    procedure = window->procedure;
  }
  procedure(window, WmDestroy, 0, 0);
  // Children go with their parent.
  for (;;) {
    WindowHandle child = nullptr;
    {
      std::lock_guard lock(ui.mutex);
      for (Window* candidate : ui.windows)
        if (candidate->parent == window) child = candidate;
    }
    if (child == nullptr) break;
    if (!DestroyWindow(child)) Unlink(child);
  }
  {
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, window)) return true;  // destroyed again from its own WmDestroy
  }
  Unlink(window);
  ForgetWindowFrames(window);
  CloseSdlWindow(*window);
  delete window;
  return true;
}

bool IsWindow(WindowHandle window) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return IsWindowLocked(ui, window);
}

bool ShowWindow(WindowHandle window, int showCommand) {
  if (!IsUiThread()) {
    LResult result = 0;
    return OnUiThread([&] { return static_cast<LResult>(ShowWindow(window, showCommand)); }, result) && result != 0;
  }
  UiState& ui = Ui();
  bool wasVisible = false;
  bool openSdl = false;
  {
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, window)) return false;
    wasVisible = window->visible;
    if (showCommand == SwHide) {
      window->visible = false;
      if (ui.focus == window) ui.focus = nullptr;
    } else {
      window->visible = true;
      if (!wasVisible) window->shownOrder = ++ui.shownCounter;
      if (IsTopLevel(*window) && ui.firstShownWidth == 0 && ui.firstShownHeight == 0) {
        ui.firstShownWidth = window->width;
        ui.firstShownHeight = window->height;
      }
      openSdl = IsTopLevel(*window);
    }
  }
  bool restore = false;
  if (showCommand != SwHide) {
    std::lock_guard lock(ui.mutex);
    restore = std::exchange(window->minimized, false);
  }
  if (showCommand == SwHide) {
    HideSdlWindow(*window);
  } else if (openSdl && HasRealDisplay()) {
    OpenSdlWindow(*window);
    if (restore) RestoreSdlWindow(*window);
  }
  return wasVisible;
}

bool SetWindowStyle(WindowHandle window, uint32_t style) {
  if (!IsUiThread()) {
    LResult result = 0;
    return OnUiThread([&] { return static_cast<LResult>(SetWindowStyle(window, style)); }, result) && result != 0;
  }
  UiState& ui = Ui();
  {
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, window)) return false;
    window->style = style & ~WsVisible;
  }
  UpdateSdlWindowPlacement(*window);
  if ((style & WsVisible) != 0) ShowWindow(window, SwShow);
  return true;
}

bool MinimizeWindow(WindowHandle window) {
  if (!IsUiThread()) {
    LResult result = 0;
    return OnUiThread([&] { return static_cast<LResult>(MinimizeWindow(window)); }, result) && result != 0;
  }
  UiState& ui = Ui();
  {
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, window) || !IsTopLevel(*window)) return false;
    window->minimized = true;
  }
  MinimizeSdlWindow(*window);
  return true;
}

bool IsIconic(WindowHandle window) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return IsWindowLocked(ui, window) && window->minimized;
}

bool SetWindowTitle(WindowHandle window, std::string_view titleUtf8) {
  if (!IsUiThread()) {
    LResult result = 0;
    const std::string title(titleUtf8);
    return OnUiThread([&] { return static_cast<LResult>(SetWindowTitle(window, title)); }, result) && result != 0;
  }
  UiState& ui = Ui();
  {
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, window)) return false;
    window->title = std::string(titleUtf8);
  }
  UpdateSdlWindowTitle(*window);
  return true;
}

bool GetWindowTitle(WindowHandle window, std::string& titleUtf8) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  if (!IsWindowLocked(ui, window)) return false;
  titleUtf8 = window->title;
  return true;
}

bool SetWindowPosition(WindowHandle window, int x, int y, int width, int height) {
  if (!IsUiThread()) {
    LResult result = 0;
    return OnUiThread([&] { return static_cast<LResult>(SetWindowPosition(window, x, y, width, height)); },
                      result) &&
           result != 0;
  }
  UiState& ui = Ui();
  {
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, window)) return false;
    window->x = x;
    window->y = y;
    window->width = std::max(0, width);
    window->height = std::max(0, height);
  }
  UpdateSdlWindowPlacement(*window);
  return true;
}

bool GetClientRect(WindowHandle window, Rect& rect) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  if (!IsWindowLocked(ui, window)) return false;
  rect = Rect{0, 0, window->width, window->height};
  return true;
}

void SetWindowUserData(WindowHandle window, void* data) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  if (IsWindowLocked(ui, window)) window->userData = data;
}

void* GetWindowUserData(WindowHandle window) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return IsWindowLocked(ui, window) ? window->userData : nullptr;
}

WindowHandle SetFocus(WindowHandle window) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  WindowHandle previous = ui.focus;
  ui.focus = IsWindowLocked(ui, window) ? window : nullptr;
  return previous;
}

WindowHandle GetFocus() {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return ui.focus;
}

LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  if (message == WmClose) DestroyWindow(window);
  if (message == WmSetCursor && (lParam & 0xFFFF) == HtClient) {
    CursorHandle classCursor;
    {
      UiState& ui = Ui();
      std::lock_guard lock(ui.mutex);
      if (!IsWindowLocked(ui, window)) return 0;
      classCursor = window->classCursor;
    }
    SetCursor(std::move(classCursor));
    return 1;
  }
  return 0;
}

int ScreenWidth() {
  SDL_DisplayMode mode;
  if (!Ui().sdlStarted.load() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return mode.w;
}

int ScreenHeight() {
  SDL_DisplayMode mode;
  if (!Ui().sdlStarted.load() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return mode.h;
}

}  // namespace platform
