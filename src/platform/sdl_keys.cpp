/*
 * Translates an SDL key code into a Win32 virtual-key code and its extended flag. Contiguous runs
 * (letters, digits, F1–F12, keypad 1–9) are mapped by offset. Other keys are found by a linear
 * search of a fixed table, and an unknown key gives 0.
 */
#include "platform/sdl_keys.h"

#include <SDL.h>

namespace platform {

uint8_t VirtualKeyFromSdl(int32_t key, bool& extended) {
  // Cleared first so every return leaves it defined; only a table entry can set it.
  extended = false;
  // For example, SDLK_c is SDLK_a + 2, giving 'A' + 2, which is 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint8_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint8_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<uint8_t>(0x70 + (key - SDLK_F1));
  // Keypad 1 maps to 0x61; keypad 0 (0x60) is not in this run and comes from the table.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<uint8_t>(0x61 + (key - SDLK_KP_1));
  struct Entry {
    int32_t sdl;
    uint8_t virtualKey;
    bool extended;
  };
  // Left and right Shift both give 0x10 and are not told apart. Right Ctrl and Alt differ from the
  // left ones only by the extended flag, as keypad Enter differs from Return (both 0x0D).
  static constexpr Entry table[] = {
      {SDLK_RETURN, 0x0D, false},   {SDLK_ESCAPE, 0x1B, false},    {SDLK_SPACE, 0x20, false},
      {SDLK_TAB, 0x09, false},      {SDLK_BACKSPACE, 0x08, false}, {SDLK_LSHIFT, 0x10, false},
      {SDLK_RSHIFT, 0x10, false},   {SDLK_LCTRL, 0x11, false},     {SDLK_RCTRL, 0x11, true},
      {SDLK_LALT, 0x12, false},     {SDLK_RALT, 0x12, true},       {SDLK_PAUSE, 0x13, false},
      {SDLK_CAPSLOCK, 0x14, false}, {SDLK_PAGEUP, 0x21, true},     {SDLK_PAGEDOWN, 0x22, true},
      {SDLK_END, 0x23, true},       {SDLK_HOME, 0x24, true},       {SDLK_LEFT, 0x25, true},
      {SDLK_UP, 0x26, true},        {SDLK_RIGHT, 0x27, true},      {SDLK_DOWN, 0x28, true},
      {SDLK_INSERT, 0x2D, true},    {SDLK_DELETE, 0x2E, true},     {SDLK_KP_0, 0x60, false},
      {SDLK_KP_MULTIPLY, 0x6A, false}, {SDLK_KP_PLUS, 0x6B, false}, {SDLK_KP_MINUS, 0x6D, false},
      {SDLK_KP_PERIOD, 0x6E, false}, {SDLK_KP_DIVIDE, 0x6F, true}, {SDLK_KP_ENTER, 0x0D, true},
      {SDLK_SEMICOLON, 0xBA, false}, {SDLK_EQUALS, 0xBB, false},   {SDLK_COMMA, 0xBC, false},
      {SDLK_MINUS, 0xBD, false},    {SDLK_PERIOD, 0xBE, false},    {SDLK_SLASH, 0xBF, false},
      {SDLK_BACKQUOTE, 0xC0, false}, {SDLK_LEFTBRACKET, 0xDB, false}, {SDLK_BACKSLASH, 0xDC, false},
      {SDLK_RIGHTBRACKET, 0xDD, false}, {SDLK_QUOTE, 0xDE, false},
  };
  for (const Entry& entry : table) {
    if (entry.sdl != key) continue;
    extended = entry.extended;
    return entry.virtualKey;
  }
  // No table entry matched; extended stays false.
  return 0;
}

}  // namespace platform
