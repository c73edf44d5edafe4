// The small SDL window of a modal box or dialog: a dialog of the window it belongs to on the screen (its
// owner's, else the program's shown window), centred over that window and kept above it, or centred on the
// screen while no window is shown; with a renderer and a streaming texture of its size that its pictures
// are shown through. When it closes, the input focus it took goes back to the window that held it before
// (whichever program's), else the window it belongs to takes back an input focus left nowhere. UI thread
// only.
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

  // Makes the window, width × height pixels, and shows it once it is complete; onTop keeps it above other
  // windows even where it belongs to none. False when SDL cannot make it.
  [[nodiscard]] bool Open(std::string_view titleUtf8, WindowHandle owner, int width, int height, bool onTop);
  // Brings the window to the front with the input.
  void Raise();
  // SDL's id of the window (0 before it is open), which its events carry.
  uint32_t Id() const;
  // The X window behind it (0 before it is open, or on other video drivers).
  unsigned long NativeId() const { return nativeWindow; }
  // Shows a picture of the window's size (0x00RRGGBB, rows packed).
  void Show(const uint32_t* pixels);
  // Another client destroyed the window (the X server told so): nothing is shown in it any more, its
  // modal loop answers as by its close button, and it is let go without waiting on the display.
  void NoteDestroyed() { destroyed = true; }
  bool Destroyed() const { return destroyed; }

 private:
  int width = 0;
  WindowHandle owner = nullptr;  // the window it belongs to on the screen, or null
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  unsigned long nativeWindow = 0;
  unsigned long focusBefore = 0;  // where the X input focus was as the window was shown (InputFocusOf)
  bool destroyed = false;
};

}  // namespace platform
