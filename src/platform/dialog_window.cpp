/*
 * Shows a Dialog in its own SDL window and feeds that window's events into the dialog's controls.
 * Open must succeed first: it opens the font that LayOutDialog measures, sizes the window from the
 * layout and sets open, without which PaintIfChanged draws nothing. Handle turns events into
 * closes, clicks and key presses and marks the picture stale. PaintIfChanged redraws only when the
 * dialog or the window asks for it.
 */
#include "platform/dialog_window.h"

#include <SDL.h>

#include <cstdio>

#include "platform/sdl_keys.h"

namespace platform {

bool DialogWindow::Open(const DialogTemplate& dialogTemplate, WindowHandle owner) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;  // the platform layer has not started SDL
  if (!font.Open(CurrentCodePage(), DialogFontPixels)) {
    std::fprintf(stderr, "platform: no font for dialogs\n");
    return false;
  }
  layout = LayOutDialog(font, dialogTemplate);
  if (!window.Open(dialogTemplate.captionUtf8, owner, layout.width, layout.height, false)) {
    std::fprintf(stderr, "platform: cannot show a dialog: %s\n", SDL_GetError());
    return false;
  }
  window.Raise();
  open = true;
  return true;
}

void DialogWindow::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) CloseDialog(dialog);
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) needsPaint = true;
      return;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      // Records the control under the button, or -1 over empty space or a group box, so the
      // pressed button is drawn pushed.
      pressed = DialogControlAt(layout, dialog, event.button.x, event.button.y);
      needsPaint = true;
      return;
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) return;
      const int released = DialogControlAt(layout, dialog, event.button.x, event.button.y);
      // A click counts where the button went down and came up on the same control.
      if (pressed >= 0 && released == pressed) ClickDialogControl(dialog, static_cast<size_t>(pressed));
      pressed = -1;
      needsPaint = true;
      return;
    }
    case SDL_KEYDOWN: {
      bool extended = false;
      const uint8_t virtualKey = VirtualKeyFromSdl(event.key.keysym.sym, extended);
      // Keys with no virtual-key equivalent (code 0) are dropped.
      if (virtualKey != 0) DialogKeyDown(dialog, virtualKey, (event.key.keysym.mod & KMOD_SHIFT) != 0);
      return;
    }
    default:
      return;
  }
}

void DialogWindow::PaintIfChanged() {
  if (!open || (!dialog.changed && !needsPaint)) return;
  // Both flags are cleared as the picture is drawn from the current state; the next change or
  // expose sets one again.
  dialog.changed = false;
  needsPaint = false;
  const std::vector<uint32_t> pixels = DrawDialog(font, layout, dialog, pressed);
  window.Show(pixels.data());
}

}  // namespace platform
