// An input listener: an object that sees every window message of the game window that the window does not
// consume, on the UI thread (the selection areas of a waiting command, the movie player).
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace window {

class InputListener {
 public:
  // The kinds the game window tells apart.
  static constexpr int32_t MovieKind = 1;        // a movie is playing
  static constexpr int32_t SelectAreasKind = 2;  // selection areas wait for the player

  explicit InputListener(int32_t kind) : kind(kind) {}
  virtual ~InputListener() = default;
  InputListener(const InputListener&) = delete;
  InputListener& operator=(const InputListener&) = delete;

  // Runs on the UI thread with the message as the game window received it; the result is not used.
  virtual platform::LResult HandleMessage(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                          platform::LParam lParam) = 0;

  const int32_t kind;
};

}  // namespace window
