// Player input on its way to window messages: one path for SDL's events and the automation's injected
// ones, so both behave alike. UI thread only, except LastMousePosition.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace platform {

enum class InputKind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Text, Close };
enum class MouseButton { Left, Right, Middle };

struct InputEvent {
  InputKind kind = InputKind::MouseMove;
  WindowHandle window = nullptr;  // the top-level window that receives it
  int x = 0;                      // mouse position in the game picture's pixels (client coordinates)
  int y = 0;
  MouseButton button = MouseButton::Left;
  int wheelNotches = 0;           // positive away from the player; one WmMouseWheel of 120 per notch
  uint8_t virtualKey = 0;
  bool extendedKey = false;       // lParam bit 24 (arrows, Insert, Delete, Home, End, pages, right Ctrl/Alt)
  bool autoRepeat = false;        // a repeat of a held key
  std::string textUtf8;           // Text: becomes WmChar messages in the edition's code page
};

// Turns the event into posted window messages with the Win32 wParam/lParam layouts.
void DeliverInput(const InputEvent& event);

// The last mouse position delivered to the window (game picture pixels), for the wheel, for skipping a
// move to the same place and for the cursor position that waits for the player start from; false when
// the mouse was last delivered to another window or never. Any thread.
bool LastMousePosition(WindowHandle window, int& x, int& y);

// True while the key (virtual-key code) is held, as delivered so far. UI thread.
bool IsKeyDown(uint8_t virtualKey);

// Forgets held buttons and keys (at start-up and shut-down).
void ResetInputState();

// Packs two signed 16-bit coordinates into an lParam (x low word, y high word).
inline LParam MakePointLParam(int x, int y) {
  return static_cast<LParam>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                             static_cast<uint16_t>(x));
}

}  // namespace platform
