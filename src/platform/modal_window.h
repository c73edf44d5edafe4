// The small SDL window of a modal box or dialog: centred over its owner's window (and kept above it) or on
// the screen, with a renderer and a streaming texture of its size that its pictures are shown through.
// UI thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class ModalWindow {
 public:
  ModalWindow() = default;
  ~ModalWindow();
  ModalWindow(const ModalWindow&) = delete;
  ModalWindow& operator=(const ModalWindow&) = delete;

  // Makes the window, width × height pixels; onTop keeps it above other windows even without an owner.
  // False when SDL cannot make it.
  [[nodiscard]] bool Open(std::string_view titleUtf8, WindowHandle owner, int width, int height, bool onTop);
  // Brings the window to the front with the input.
  void Raise();
  // SDL's id of the window (0 before it is open), which its events carry.
  uint32_t Id() const;
  // Shows a picture of the window's size (0x00RRGGBB, rows packed).
  void Show(const uint32_t* pixels);

 private:
  int width = 0;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
};

}  // namespace platform
