// The dialog's own SDL window where there is a display: drawn by us, its mouse, keyboard and close
// events turned into clicks, keys and the close button of the dialog. UI thread only. Private to the
// platform layer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dialog_controls.h"
#include "platform/dialog_layout.h"
#include "platform/modal_window.h"
#include "platform/ui_font.h"

union SDL_Event;

namespace platform {

class DialogWindow {
 public:
  explicit DialogWindow(Dialog& dialog) : dialog(dialog) {}
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  // Lays the dialog out and opens its window, centred over the owner's window or the screen. False when
  // no font or window can be had.
  [[nodiscard]] bool Open(const DialogTemplate& dialogTemplate, WindowHandle owner);
  // The dialog's own window, for its modal event scope.
  ModalWindow& OwnWindow() { return window; }
  // Another program destroyed the window: the dialog closes.
  bool Destroyed() const { return window.Destroyed(); }
  // An event of this window.
  void Handle(const SDL_Event& event);
  // Draws the dialog again when something shown has changed.
  void PaintIfChanged();

 private:
  Dialog& dialog;
  UiFont font;
  DialogLayout layout;
  int pressed = -1;  // the control the left button went down on
  bool needsPaint = true;
  bool open = false;
  ModalWindow window;
};

}  // namespace platform
