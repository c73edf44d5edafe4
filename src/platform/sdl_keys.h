// SDL key codes to Win32 virtual-key codes.
#pragma once

#include <cstdint>

namespace platform {

// The virtual-key code of an SDL key (SDL_Keycode), 0 when the key has none. extended is set for the keys
// that Windows marks as extended (arrows, the block above them, right Ctrl and Alt, keypad Enter and /).
uint8_t VirtualKeyFromSdl(int32_t sdlKeycode, bool& extended);

}  // namespace platform
