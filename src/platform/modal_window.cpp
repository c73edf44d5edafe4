#include "platform/modal_window.h"

#include <SDL.h>

#include <string>

#include "platform/session_end.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

SDL_Window* OwnerSdlWindow(WindowHandle owner) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return IsWindowLocked(ui, owner) ? owner->sdlWindow : nullptr;
}

}  // namespace

ModalWindow::~ModalWindow() {
  if (DisplayLost()) return;  // the X server has gone: SDL is not called again
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
}

bool ModalWindow::Open(std::string_view titleUtf8, WindowHandle owner, int width, int height, bool onTop) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  uint32_t flags = SDL_WINDOW_SHOWN;
  if (SDL_Window* ownerWindow = OwnerSdlWindow(owner); ownerWindow != nullptr) {
    int ownerX = 0, ownerY = 0, ownerWidth = 0, ownerHeight = 0;
    SDL_GetWindowPosition(ownerWindow, &ownerX, &ownerY);
    SDL_GetWindowSize(ownerWindow, &ownerWidth, &ownerHeight);
    x = ownerX + (ownerWidth - width) / 2;
    y = ownerY + (ownerHeight - height) / 2;
    onTop = true;
  }
  if (onTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  const std::string title(titleUtf8);
  window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
  if (window == nullptr) return false;
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) return false;
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  this->width = width;
  return texture != nullptr;
}

void ModalWindow::Raise() {
  if (window != nullptr) SDL_RaiseWindow(window);
}

uint32_t ModalWindow::Id() const { return window != nullptr ? SDL_GetWindowID(window) : 0; }

void ModalWindow::Show(const uint32_t* pixels) {
  if (texture == nullptr) return;
  SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

}  // namespace platform
