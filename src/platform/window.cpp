// Window classes and windows: creation, destruction, showing, placement and per-window data.
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/child_painter.h"
#include "platform/edit.h"
#include "platform/icon.h"
#include "platform/present_store.h"
#include "platform/sdl_window.h"
#include "platform/session_end.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

// Runs a window operation on the UI thread, from whichever thread asked; false when it could not run.
template <typename Operation>
bool OnUiThread(Operation operation, LResult& result) {
  // Capturing operation by reference relies on SendTaskToUi not returning before the item is done.
  return SendTaskToUi([&]() -> LResult { return operation(); }, result);
}

// Takes the window out of every list; the caller frees it.
void Unlink(WindowHandle window) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  ui.windows.erase(window);
  // The window's timers and session entries go too, and the focus is cleared, so nothing later
  // names the freed window.
  std::erase_if(ui.timers, [&](const Timer& timer) { return timer.window == window; });
  std::erase(ui.sessionWindows, window);
  if (ui.focus == window) ui.focus = nullptr;
}

// Moves the point by the client area's screen position, times sign.
bool OffsetByClientOrigin(WindowHandle window, Point& point, int sign) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  if (!IsWindowLocked(ui, window)) return false;
  // A full-screen window's client area starts at the screen's corner, so its stored x and y are
  // ignored and the point stays as it is.
  if (window->fullScreen != FullScreenForm::Windowed) return true;
  // For a window at x = 100, ClientToScreen turns x = 10 into 110, and ScreenToClient turns 110
  // back into 10.
  point.x += sign * window->x;
  point.y += sign * window->y;
  return true;
}

}  // namespace

bool RegisterWindowClass(const WindowClass& windowClass) {
  if (windowClass.name.empty() || windowClass.procedure == nullptr) return false;
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  // emplace never replaces: a class whose name is already registered is refused and false is
  // returned.
  return ui.classes.emplace(windowClass.name, windowClass).second;
}

WindowHandle CreateWindow(std::string_view className, std::string_view titleUtf8, uint32_t style, int x, int y,
                          int width, int height, WindowHandle parent) {
  // From another thread the same call runs on the UI thread, and its pointer comes back through
  // the LResult; the result is null when the loop ended before it ran.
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
    WindowClass windowClass;
    if (found != ui.classes.end()) {
      windowClass = found->second;
    } else if (className == EditClassName) {
      windowClass = EditWindowClass();  // the system's own class, there without registration
    }
    // An unknown class or a parent that is gone frees the window before it was ever listed.
    if (windowClass.procedure == nullptr || (parent != nullptr && !IsWindowLocked(ui, parent))) {
      delete window;
      return nullptr;
    }
    window->procedure = windowClass.procedure;
    window->classStyle = windowClass.style;
    window->classCursor = windowClass.cursor;
    window->bigIcon = windowClass.icon;
    // WsVisible is kept out of the stored style; the window becomes visible only through the
    // ShowWindow call below, which also gives it its shownOrder.
    window->style = style & ~WsVisible;
    window->title = std::string(titleUtf8);
    window->x = x;
    window->y = y;
    // Negative sizes become 0, for example width -5 gives 0.
    window->width = std::max(0, width);
    window->height = std::max(0, height);
    window->parent = parent;
    // The window is listed before WmCreate, so the procedure's calls that check for a live window,
    // such as SetWindowUserData, already find it.
    ui.windows.insert(window);
  }
  // A procedure that answers -1 to WmCreate refuses the window.
  if (window->procedure(window, WmCreate, 0, 0) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  // WmCreate's handler may have destroyed the window, so IsWindow is checked before showing it and
  // before returning it.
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
  // WmDestroy reaches the procedure while the window and its children are still live, with the
  // mutex not held.
  procedure(window, WmDestroy, 0, 0);
  // Children go with their parent.
  for (;;) {
    WindowHandle child = nullptr;
    {
      std::lock_guard lock(ui.mutex);
      // Each pass scans again, since destroying a child can change the set; the child found last
      // in set order is taken.
      for (Window* candidate : ui.windows)
        if (candidate->parent == window) child = candidate;
    }
    if (child == nullptr) break;
    // When DestroyWindow fails for the child, Unlink still takes it out of the set, so the loop
    // cannot pick it again and ends.
    if (!DestroyWindow(child)) Unlink(child);
  }
  {
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, window)) return true;  // destroyed again from its own WmDestroy
  }
  WindowHandle parent = nullptr;
  bool painted = false;
  {
    std::lock_guard lock(ui.mutex);
    parent = window->parent;
    // The parent, and whether a shown painted child disappears, are read before the window is
    // freed.
    painted = window->painter != nullptr && window->visible;
  }
  // The window is unlinked first, so IsWindow on any thread reports it gone before its SDL window
  // closes and its memory is freed.
  Unlink(window);
  ForgetWindowFrames(window);
  CloseSdlWindow(*window);
  delete window;
  if (painted) PresentChildrenAgain(parent);  // the parent's picture without the child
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
  bool paintedChild = false;
  WindowHandle parent = nullptr;
  {
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, window)) return false;
    wasVisible = window->visible;
    // A painted child has no system window of its own; its parent's picture is presented again
    // after the change.
    paintedChild = window->painter != nullptr && !IsTopLevel(*window);
    parent = window->parent;
    if (showCommand == SwHide) {
      window->visible = false;
      if (ui.focus == window) ui.focus = nullptr;
    } else {
      window->visible = true;
      // shownOrder rises only when a hidden window is shown: with windows A (1) and B (2), SwShow
      // on A again leaves B as the input target.
      if (!wasVisible) window->shownOrder = ++ui.shownCounter;
      // The first top-level window shown fixes these values once; one shown at 0 × 0 leaves them
      // for the next window.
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
    // Any command other than SwHide clears minimized; its old value decides whether the SDL window
    // is restored.
    restore = std::exchange(window->minimized, false);
  }
  if (showCommand == SwHide) {
    HideSdlWindow(*window);
  } else if (openSdl && HasRealDisplay() && !SessionEnding()) {  // nothing new shows while the session ends
    OpenSdlWindow(*window);
    if (restore) RestoreSdlWindow(*window);
  }
  if (paintedChild) PresentChildrenAgain(parent);
  // The result is the visibility before the call, so showing a hidden window yields false even
  // though it worked.
  return wasVisible;
}

bool SetWindowStyle(WindowHandle window, uint32_t style) {
  if (!IsUiThread()) {
    LResult result = 0;
    // The result is false both when the loop has ended and when the call on the UI thread returned
    // false.
    return OnUiThread([&] { return static_cast<LResult>(SetWindowStyle(window, style)); }, result) && result != 0;
  }
  UiState& ui = Ui();
  {
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, window)) return false;
    window->style = style & ~WsVisible;
  }
  UpdateSdlWindowPlacement(*window);
  // A style without WsVisible leaves visibility as it was; this call never hides the window.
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
    // Windows with WsChild are refused.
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
    // Negative sizes clamp to 0, as in CreateWindow.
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
  // Client coordinates start at 0, 0, so right and bottom equal the width and height.
  rect = Rect{0, 0, window->width, window->height};
  return true;
}

bool ClientToScreen(WindowHandle window, Point& point) { return OffsetByClientOrigin(window, point, 1); }

bool ScreenToClient(WindowHandle window, Point& point) { return OffsetByClientOrigin(window, point, -1); }

void SetWindowUserData(WindowHandle window, void* data) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  // Data for a window that is gone is dropped without notice.
  if (IsWindowLocked(ui, window)) window->userData = data;
}

void* GetWindowUserData(WindowHandle window) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return IsWindowLocked(ui, window) ? window->userData : nullptr;
}

WindowHandle SetFocus(WindowHandle window) {
  if (!IsUiThread()) {
    LResult result = 0;
    if (!OnUiThread([&] { return reinterpret_cast<LResult>(SetFocus(window)); }, result)) return nullptr;
    return reinterpret_cast<WindowHandle>(result);
  }
  UiState& ui = Ui();
  WindowHandle previous = nullptr;
  WindowHandle next = nullptr;
  {
    std::lock_guard lock(ui.mutex);
    previous = ui.focus;
    // A window that is gone, or null, clears the focus.
    next = IsWindowLocked(ui, window) ? window : nullptr;
    ui.focus = next;
  }
  // No message goes out when the focus does not change, including from null to null.
  if (previous == next) return previous;
  // Both messages are sent after the lock is released, because SendMessage and the procedures may
  // lock it again.
  if (previous != nullptr) (void)SendMessage(previous, WmKillFocus, reinterpret_cast<WParam>(next), 0);
  if (next != nullptr) (void)SendMessage(next, WmSetFocus, reinterpret_cast<WParam>(previous), 0);
  return previous;
}

WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  // A null procedure is refused: the window's procedure stays unchanged and null is returned.
  if (!IsWindowLocked(ui, window) || procedure == nullptr) return nullptr;
  return std::exchange(window->procedure, procedure);
}

LResult CallWindowProc(WindowProcedure procedure, WindowHandle window, uint32_t message, WParam wParam,
                       LParam lParam) {
  return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

WindowHandle GetFocus() {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return ui.focus;
}

LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  // After WmClose destroys the window, none of the remaining checks match, so 0 is returned.
  if (message == WmClose) DestroyWindow(window);
  // The hit-test code is lParam's low word: 0x00010001 gives 1, which is HtClient.
  if (message == WmSetCursor && (lParam & 0xFFFF) == HtClient) {
    CursorHandle classCursor;
    {
      UiState& ui = Ui();
      std::lock_guard lock(ui.mutex);
      if (!IsWindowLocked(ui, window)) return 0;
      // The cursor is copied out under the lock and set after the lock is released.
      classCursor = window->classCursor;
    }
    SetCursor(std::move(classCursor));
    return 1;
  }
  if (message == WmSetIcon) return SetWindowIcon(window, wParam, reinterpret_cast<const Icon*>(lParam));
  return 0;
}

int ScreenWidth() {
  SDL_DisplayMode mode;
  // The result is 0 when SDL has not started or the query fails; display 0 is the primary screen.
  if (!Ui().sdlStarted.load() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return mode.w;
}

int ScreenHeight() {
  SDL_DisplayMode mode;
  if (!Ui().sdlStarted.load() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return mode.h;
}

}  // namespace platform
