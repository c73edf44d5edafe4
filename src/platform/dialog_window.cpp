#include "platform/dialog_window.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/sdl_keys.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

SDL_Window* OwnerSdlWindow(WindowHandle owner) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return IsWindowLocked(ui, owner) ? owner->sdlWindow : nullptr;
}

}  // namespace

DialogWindow::~DialogWindow() {
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
}

bool DialogWindow::Open(const DialogTemplate& dialogTemplate, WindowHandle owner) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;  // the platform layer has not started SDL
  if (!font.Open(CurrentCodePage(), DialogFontPixels)) {
    std::fprintf(stderr, "platform: no font for dialogs\n");
    return false;
  }
  layout = LayOutDialog(font, dialogTemplate);
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  uint32_t flags = SDL_WINDOW_SHOWN;
  if (SDL_Window* ownerWindow = OwnerSdlWindow(owner); ownerWindow != nullptr) {
    int ownerX = 0, ownerY = 0, ownerWidth = 0, ownerHeight = 0;
    SDL_GetWindowPosition(ownerWindow, &ownerX, &ownerY);
    SDL_GetWindowSize(ownerWindow, &ownerWidth, &ownerHeight);
    x = ownerX + (ownerWidth - layout.width) / 2;
    y = ownerY + (ownerHeight - layout.height) / 2;
    flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  }
  window = SDL_CreateWindow(dialogTemplate.captionUtf8.c_str(), x, y, layout.width, layout.height, flags);
  if (window != nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (window != nullptr && renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer != nullptr)
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, layout.width,
                                layout.height);
  if (texture == nullptr) {
    std::fprintf(stderr, "platform: cannot show a dialog: %s\n", SDL_GetError());
    return false;
  }
  SDL_RaiseWindow(window);
  return true;
}

uint32_t DialogWindow::SdlWindowId() const { return window != nullptr ? SDL_GetWindowID(window) : 0; }

void DialogWindow::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) CloseDialog(dialog);
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed = true;
      return;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      pressed = DialogControlAt(layout, dialog, event.button.x, event.button.y);
      exposed = true;
      return;
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) return;
      const int released = DialogControlAt(layout, dialog, event.button.x, event.button.y);
      // A click counts where the button went down and came up on the same control.
      if (pressed >= 0 && released == pressed) ClickDialogControl(dialog, static_cast<size_t>(pressed));
      pressed = -1;
      exposed = true;
      return;
    }
    case SDL_KEYDOWN: {
      bool extended = false;
      const uint8_t virtualKey = VirtualKeyFromSdl(event.key.keysym.sym, extended);
      if (virtualKey != 0) DialogKeyDown(dialog, virtualKey, (event.key.keysym.mod & KMOD_SHIFT) != 0);
      return;
    }
    default:
      return;
  }
}

void DialogWindow::PaintIfChanged() {
  if (texture == nullptr || (!dialog.changed && !exposed)) return;
  dialog.changed = false;
  exposed = false;
  const std::vector<uint32_t> pixels = DrawDialog(font, layout, dialog, pressed);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), layout.width * 4);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

}  // namespace platform
