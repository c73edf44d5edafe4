#include "platform/input.h"

#include <bitset>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "platform/codepage.h"
#include "platform/saturate.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

constexpr uint8_t VkShift = 0x10;
constexpr uint8_t VkControl = 0x11;
constexpr uint8_t VkMenu = 0x12;  // Alt
constexpr uint8_t VkF10 = 0x79;
constexpr int DoubleClickMs = 500;
constexpr int DoubleClickDistance = 2;  // pixels either way

struct LastDown {
  WindowHandle window = nullptr;
  MouseButton button = MouseButton::Left;
  int x = 0;
  int y = 0;
  UiClock::time_point time;
  bool valid = false;
};

struct InputState {
  WParam buttons = 0;  // MkLButton, MkRButton, MkMButton
  std::bitset<256> keysDown;
  LastDown lastDown;
  WindowHandle captured = nullptr;  // the child that took a press, until every button is up again
};

InputState& State() {
  static InputState* state = new InputState;
  return *state;
}

// Where the mouse was last delivered: written by the UI thread, read by any thread (the engine thread
// asks where the cursor is when a wait for the player begins).
struct MouseSpot {
  std::mutex lock;
  WindowHandle window = nullptr;
  int x = 0;
  int y = 0;
  bool known = false;
};

MouseSpot& Mouse() {
  static MouseSpot* spot = new MouseSpot;
  return *spot;
}

void NoteMouse(WindowHandle window, int x, int y) {
  MouseSpot& mouse = Mouse();
  std::lock_guard guard(mouse.lock);
  mouse.window = window;
  mouse.x = x;
  mouse.y = y;
  mouse.known = true;
}

WParam ButtonBit(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return MkLButton;
    case MouseButton::Right: return MkRButton;
    case MouseButton::Middle: return MkMButton;
  }
  return 0;
}

WParam MouseKeyFlags(const InputState& state) {
  WParam flags = state.buttons;
  if (state.keysDown[VkShift]) flags |= MkShift;
  if (state.keysDown[VkControl]) flags |= MkControl;
  return flags;
}

uint32_t ButtonMessage(MouseButton button, InputKind kind, bool doubleClick) {
  const uint32_t down = button == MouseButton::Left ? WmLButtonDown
                        : button == MouseButton::Right ? WmRButtonDown
                                                       : WmMButtonDown;
  if (kind == InputKind::ButtonUp) return down + 1;
  return doubleClick ? down + 2 : down;
}

// Key messages go to the focus window when it lies inside the window that has the input.
WindowHandle KeyTarget(WindowHandle topLevel) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  WindowHandle focus = ui.focus;
  for (WindowHandle walk = focus; walk != nullptr && IsWindowLocked(ui, walk); walk = walk->parent)
    if (walk == topLevel) return focus;
  return topLevel;
}

uint32_t ClassStyle(WindowHandle window) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return IsWindowLocked(ui, window) ? window->classStyle : 0;
}

// Where a mouse message goes, in that window's client coordinates.
struct MouseTarget {
  WindowHandle window = nullptr;
  LParam point = 0;
};

// The visible child of the window under the point (the one shown last where several overlap), else the
// window itself; a child that took a press keeps the mouse until every button is up again, as Windows
// captures it for a press, so a drag that leaves the child still reaches it.
MouseTarget MouseTargetOf(InputState& state, const InputEvent& event) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  WindowHandle target = nullptr;
  if (state.captured != nullptr && IsWindowLocked(ui, state.captured) && state.captured->parent == event.window) {
    target = state.captured;
  } else {
    state.captured = nullptr;
    for (Window* child : ui.windows) {
      if (child->parent != event.window || !child->visible) continue;
      const Rect area = ChildArea(*child);
      const bool inside = event.x >= area.left && event.x < area.right && event.y >= area.top && event.y < area.bottom;
      if (inside && (target == nullptr || child->shownOrder > target->shownOrder)) target = child;
    }
  }
  if (target == nullptr) return MouseTarget{event.window, MakePointLParam(event.x, event.y)};
  return MouseTarget{target, MakePointLParam(SaturateToInt32(int64_t{event.x} - target->x),
                                            SaturateToInt32(int64_t{event.y} - target->y))};
}

bool IsDoubleClick(InputState& state, const InputEvent& event, WindowHandle target, UiClock::time_point now) {
  if ((ClassStyle(target) & CsDblClks) == 0) return false;
  const LastDown& last = state.lastDown;
  if (!last.valid || last.window != event.window || last.button != event.button) return false;
  if (now - last.time > std::chrono::milliseconds(DoubleClickMs)) return false;
  return std::abs(event.x - last.x) <= DoubleClickDistance && std::abs(event.y - last.y) <= DoubleClickDistance;
}

void DeliverButton(InputState& state, const InputEvent& event) {
  const WParam bit = ButtonBit(event.button);
  const MouseTarget target = MouseTargetOf(state, event);
  if (event.kind == InputKind::ButtonUp) {
    state.buttons &= ~bit;
    if (state.buttons == 0) state.captured = nullptr;
    PostMessage(target.window, ButtonMessage(event.button, event.kind, false), MouseKeyFlags(state), target.point);
    return;
  }
  const UiClock::time_point now = UiClock::now();
  const bool doubleClick = IsDoubleClick(state, event, target.window, now);
  // A double click starts a new pair: the third click is a plain press again.
  state.lastDown = doubleClick ? LastDown{} : LastDown{event.window, event.button, event.x, event.y, now, true};
  state.buttons |= bit;
  if (target.window != event.window) state.captured = target.window;
  PostMessage(target.window, ButtonMessage(event.button, event.kind, doubleClick), MouseKeyFlags(state),
              target.point);
}

void DeliverKey(InputState& state, const InputEvent& event) {
  const uint8_t key = event.virtualKey;
  const bool altHeld = state.keysDown[VkMenu];
  const bool system = altHeld || key == VkMenu || key == VkF10;
  uint32_t lParam = 1;  // repeat count
  if (event.extendedKey) lParam |= 1u << 24;
  if (altHeld) lParam |= 1u << 29;
  const WindowHandle target = KeyTarget(event.window);
  if (event.kind == InputKind::KeyDown) {
    if (state.keysDown[key]) lParam |= 1u << 30;  // was down before: a repeat
    state.keysDown[key] = true;
    PostMessage(target, system ? WmSysKeyDown : WmKeyDown, key, static_cast<LParam>(lParam));
    return;
  }
  state.keysDown[key] = false;
  lParam |= (1u << 30) | (1u << 31);
  PostMessage(target, system ? WmSysKeyUp : WmKeyUp, key, static_cast<LParam>(lParam));
}

void DeliverText(const InputEvent& event) {
  // Windows of the program take characters in the edition's code page, a double-byte character as its
  // lead byte and then its trail byte.
  const std::string bytes = FromUtf8(event.textUtf8);
  const WindowHandle target = KeyTarget(event.window);
  for (char byte : bytes) PostMessage(target, WmChar, static_cast<uint8_t>(byte), 1);
}

}  // namespace

void DeliverInput(const InputEvent& event) {
  InputState& state = State();
  switch (event.kind) {
    case InputKind::MouseMove:
      NoteMouse(event.window, event.x, event.y);
      // As on Windows, the window is asked for its cursor before it sees the move.
      PostMessage(event.window, WmSetCursor, reinterpret_cast<WParam>(event.window),
                  static_cast<LParam>((uint32_t{WmMouseMove} << 16) | HtClient));
      {
        const MouseTarget target = MouseTargetOf(state, event);
        PostMessage(target.window, WmMouseMove, MouseKeyFlags(state), target.point);
      }
      return;
    case InputKind::ButtonDown:
    case InputKind::ButtonUp:
      NoteMouse(event.window, event.x, event.y);
      DeliverButton(state, event);
      return;
    case InputKind::Wheel: {
      const int step = event.wheelNotches > 0 ? WheelDelta : -WheelDelta;
      const int count = std::abs(event.wheelNotches);
      for (int i = 0; i < count; ++i) {
        const WParam wParam = (static_cast<WParam>(static_cast<uint16_t>(step)) << 16) | MouseKeyFlags(state);
        PostMessage(event.window, WmMouseWheel, wParam, MakePointLParam(event.x, event.y));
      }
      return;
    }
    case InputKind::KeyDown:
    case InputKind::KeyUp:
      DeliverKey(state, event);
      return;
    case InputKind::Text:
      DeliverText(event);
      return;
    case InputKind::Close:
      PostMessage(event.window, WmClose, 0, 0);
      return;
  }
}

bool LastMousePosition(WindowHandle window, int& x, int& y) {
  MouseSpot& mouse = Mouse();
  std::lock_guard guard(mouse.lock);
  if (!mouse.known || mouse.window != window) return false;
  x = mouse.x;
  y = mouse.y;
  return true;
}

bool IsKeyDown(uint8_t virtualKey) { return State().keysDown[virtualKey]; }

void ResetInputState() {
  State() = InputState{};
  MouseSpot& mouse = Mouse();
  std::lock_guard guard(mouse.lock);
  mouse.window = nullptr;
  mouse.known = false;
}

}  // namespace platform
