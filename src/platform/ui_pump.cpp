#include "platform/ui_pump.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/automation_runner.h"
#include "platform/cursor_display.h"
#include "platform/edit_composition.h"
#include "platform/input.h"
#include "platform/modal_event_scope.h"
#include "platform/modal_window.h"
#include "platform/present_store.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_window.h"
#include "platform/session_end.h"
#include "platform/ui_state.h"
#include "platform/window.h"
#include "platform/x_connection.h"

namespace platform {
namespace {

// SDL events are polled, so with a real display the UI thread looks at least this often.
constexpr uint32_t SdlPollMs = 5;

struct ModalHandler {
  uint32_t sdlWindowId = 0;
  std::function<void(const SDL_Event&)> handler;
  ModalEvents events = ModalEvents::All;
  ModalWindow* window = nullptr;  // the box's or dialog's own window; null for a menu over its owner
};

std::vector<ModalHandler>& ModalHandlers() {
  static auto* handlers = new std::vector<ModalHandler>;
  return *handlers;
}

uint32_t EventWindowId(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_TEXTEDITING: return event.edit.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    default: return 0;
  }
}

bool IsInputEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return true;
    case SDL_WINDOWEVENT: return event.window.event == SDL_WINDOWEVENT_CLOSE;
    default: return false;
  }
}

bool SdlButton(uint8_t button, MouseButton& mouseButton) {
  switch (button) {
    case SDL_BUTTON_LEFT: mouseButton = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: mouseButton = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: mouseButton = MouseButton::Middle; return true;
    default: return false;
  }
}

// The window of an open box or dialog that another client destroyed: told so, its modal loop closes it as
// by its close button, and the game goes on. False when the window is none of theirs.
bool NoteDestroyedModalWindow(unsigned long destroyed) {
  for (const ModalHandler& modal : ModalHandlers()) {
    if (modal.window == nullptr || modal.window->NativeId() != destroyed) continue;
    std::fprintf(stderr, "platform: another program destroyed the window of a box or dialog: it closes\n");
    modal.window->NoteDestroyed();
    return true;
  }
  return false;
}

// A top-level window of ours that another client destroyed (the game window closed from outside): the
// session ends. Its SDL window is let go at once, so nothing is drawn into it any more.
void NoteDestroyedWindow(const SDL_Event& event) {
  unsigned long destroyed = 0;
  if (!XWindowDestroyed(event, destroyed) || NoteDestroyedModalWindow(destroyed)) return;
  Window* window = FindWindowByNativeId(destroyed);
  if (window == nullptr || !IsTopLevel(*window)) return;
  std::fprintf(stderr, "platform: another program destroyed the window: the session ends\n");
  CloseSdlWindowOfDestroyedXWindow(*window);
  RequestSessionEnd();
}

// An SDL event of one of our windows becomes the same input the automation injects.
void HandleSdlEvent(const SDL_Event& event) {
  if (event.type == SDL_SYSWMEVENT) {
    NoteDestroyedWindow(event);
    return;
  }
  Window* window = FindWindowBySdlId(EventWindowId(event));
  if (window == nullptr) return;
  InputEvent input;
  input.window = window;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          input.kind = InputKind::Close;
          DeliverInput(input);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The window paints itself again (its procedure shows its picture, see RepaintWindow).
          SendMessage(window, WmPaint, 0, 0);
          break;
        case SDL_WINDOWEVENT_MOVED:
          // Where the window manager put the window (not while it covers the screen).
          if (window->fullScreen != FullScreenForm::Windowed) break;
          {
            UiState& ui = Ui();
            std::lock_guard lock(ui.mutex);
            window->x = event.window.data1;
            window->y = event.window.data2;
          }
          PostMessage(window, WmMove, 0, MakePointLParam(event.window.data1, event.window.data2));
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          PostMessage(window, WmActivate, WaActive, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          PostMessage(window, WmActivate, WaInactive, 0);
          break;
        default:
          break;
      }
      return;
    case SDL_MOUSEMOTION:
      input.kind = InputKind::MouseMove;
      WindowToGamePoint(*window, event.motion.x, event.motion.y, input.x, input.y);
      DeliverInput(input);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (!SdlButton(event.button.button, input.button)) return;
      input.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp;
      WindowToGamePoint(*window, event.button.x, event.button.y, input.x, input.y);
      DeliverInput(input);
      return;
    case SDL_MOUSEWHEEL: {
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) return;
      input.kind = InputKind::Wheel;
      input.wheelNotches = notches;
      int x = 0;
      int y = 0;
      SDL_GetMouseState(&x, &y);
      WindowToGamePoint(*window, x, y, input.x, input.y);
      DeliverInput(input);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      input.virtualKey = VirtualKeyFromSdl(event.key.keysym.sym, input.extendedKey);
      if (input.virtualKey == 0) return;
      input.kind = event.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
      input.autoRepeat = event.key.repeat != 0;
      DeliverInput(input);
      return;
    case SDL_TEXTINPUT:
      input.kind = InputKind::Text;
      input.textUtf8 = event.text.text;
      DeliverInput(input);
      ShowEditComposition({});  // what was composed has been committed
      return;
    case SDL_TEXTEDITING:
      ShowEditComposition(event.edit.text);
      return;
    default:
      return;
  }
}

void PollSdlEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    std::vector<ModalHandler>& modal = ModalHandlers();
    if (!modal.empty()) {
      const uint32_t id = EventWindowId(event);
      if (id != 0 && id == modal.back().sdlWindowId &&
          (modal.back().events == ModalEvents::All || IsInputEvent(event))) {
        const auto handler = modal.back().handler;  // a copy: the handler may end the scope
        handler(event);
        continue;
      }
      if (IsInputEvent(event)) continue;  // the rest of the program is disabled while a box is up
    }
    HandleSdlEvent(event);
  }
}

// Once the X server has gone, the SDL windows are let go without a call to SDL (which would talk to the
// broken connection); the windows themselves live on without them, as without a display.
void AbandonLostDisplay() {
  UiState& ui = Ui();
  if (ui.sdlWindowsAbandoned || !DisplayLost()) return;
  ui.sdlWindowsAbandoned = true;
  std::lock_guard lock(ui.mutex);
  for (Window* window : ui.windows) AbandonSdlWindow(*window);
}

void ShowPendingFrames() {
  for (auto& [handle, frame] : TakePendingFrames()) {
    bool live = false;
    {
      UiState& ui = Ui();
      std::lock_guard lock(ui.mutex);
      live = IsWindowLocked(ui, handle);
    }
    if (live) ShowFrameInWindow(*handle, std::move(frame));
  }
}

}  // namespace

void PumpUi() {
  AbandonLostDisplay();
  ServeSentMessages();
  PumpCursor();
  // A modal box has an SDL window of its own even where the program's windows have none.
  if (HasRealDisplay() || (!ModalHandlers().empty() && SDL_WasInit(SDL_INIT_VIDEO) != 0 && !DisplayLost()))
    PollSdlEvents();
  AbandonLostDisplay();  // the connection may have broken while the events were read
  // While the session ends, nothing more is shown.
  if (HasRealDisplay() && !SessionEnding()) {
    ShowPendingFrames();
  } else {
    TakePendingFrames();  // nothing to show them in; the last one stays for snapshots
  }
}

void StepAutomationWhenIdle() {
  {
    UiState& ui = Ui();
    std::lock_guard lock(ui.mutex);
    if (!ui.posted.empty() || !ui.sent.empty()) return;
  }
  StepAutomation();
}

void WaitForUiWork(uint32_t maxMs) {
  UiState& ui = Ui();
  UiClock::time_point until = UiClock::now() + std::chrono::milliseconds(HasRealDisplay() ? std::min(maxMs, SdlPollMs) : maxMs);
  UiClock::time_point automation;
  if (AutomationDeadline(automation)) until = std::min(until, automation);
  UiClock::time_point cursorStep;
  if (CursorDeadline(cursorStep)) until = std::min(until, cursorStep);
  std::unique_lock lock(ui.mutex);
  for (const Timer& timer : ui.timers) until = std::min(until, timer.due);
  if (!ui.posted.empty() || !ui.sent.empty() || ui.quitPosted) return;
  const uint64_t seen = ui.wakeCount;
  ui.wake.wait_until(lock, until, [&] { return ui.wakeCount != seen; });
}

ModalEventScope::ModalEventScope(uint32_t sdlWindowId, std::function<void(const SDL_Event&)> handler,
                                 ModalEvents events) {
  ModalHandlers().push_back(ModalHandler{sdlWindowId, std::move(handler), events});
}

ModalEventScope::ModalEventScope(ModalWindow& window, std::function<void(const SDL_Event&)> handler) {
  ModalHandlers().push_back(ModalHandler{window.Id(), std::move(handler), ModalEvents::All, &window});
}

ModalEventScope::~ModalEventScope() { ModalHandlers().pop_back(); }

}  // namespace platform
