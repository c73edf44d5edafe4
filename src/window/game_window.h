// The game window: the one window the player sees.
//
// This holds the window's life (creation, the close question, destruction ending the program) and the
// screen-mode commands. Its picture, input counters and listeners are added by the input and redraw code.
#pragma once

#include <atomic>
#include <cstdint>

#include "window/window_object.h"

namespace window {

constexpr const char* GameWindowClassName = "MorvWindowClass";

class GameWindow : public WindowObject {
 public:
  GameWindow();
  platform::LResult HandleMessage(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam) override;

  // 1 once the window got WmDestroy.
  std::atomic<uint8_t> destroyed{0};
};

// The game window of the program: a captioned window that ends the program when it is closed.
class EngineWindow : public GameWindow {
 public:
  EngineWindow();
  platform::LResult HandleMessage(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam) override;
};

extern EngineWindow gameWindow;

// Switches the game window to full screen or back to a window when the mode differs, and records the
// mode in the system record.
void SetFullScreenMode(bool on);

}  // namespace window
