#include "platform/modal_window.h"

#include <SDL.h>

#include <string>

#include "platform/sdl_renderers.h"
#include "platform/session_end.h"
#include "platform/ui_state.h"
#include "platform/x_connection.h"
#include "platform/x_window_hints.h"

namespace platform {
namespace {

SDL_Window* SdlWindowOf(WindowHandle window) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return window != nullptr && IsWindowLocked(ui, window) ? window->sdlWindow : nullptr;
}

// The window a box or dialog belongs to on the screen: its owner where the owner is shown; else (no owner,
// or one never shown, as the hidden frame window) the top-level window shown last, the game window, since
// the box holds the input of the whole program; null while no window is shown (the boxes and the dialog of
// the start-up).
WindowHandle ShownOwner(WindowHandle owner) {
  if (SdlWindowOf(owner) != nullptr) return owner;
  const WindowHandle shown = InputTargetWindow();
  return SdlWindowOf(shown) != nullptr ? shown : nullptr;
}

}  // namespace

ModalWindow::~ModalWindow() {
  if (DisplayLost()) return;  // the X server has gone: SDL is not called again
  // While the window still exists: the server reverts the focus of a destroyed window before anyone could
  // hand it on.
  if (window != nullptr) GiveFocusBack(window, focusBefore);
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window == nullptr) return;
  if (destroyed) {
    DestroySdlWindowOfDestroyedXWindow(window);
  } else {
    SDL_DestroyWindow(window);
  }
  // As a desktop's own dialog hands the focus back to its owner: where no window manager does that, the
  // server leaves the focus of a closed window nowhere.
  TakeFocusLeftNowhere(SdlWindowOf(owner));
}

bool ModalWindow::Open(std::string_view titleUtf8, WindowHandle owner, int width, int height, bool onTop) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  this->owner = ShownOwner(owner);
  SDL_Window* ownerWindow = SdlWindowOf(this->owner);
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (ownerWindow != nullptr) {
    int ownerX = 0, ownerY = 0, ownerWidth = 0, ownerHeight = 0;
    SDL_GetWindowPosition(ownerWindow, &ownerX, &ownerY);
    SDL_GetWindowSize(ownerWindow, &ownerWidth, &ownerHeight);
    x = ownerX + (ownerWidth - width) / 2;
    y = ownerY + (ownerHeight - height) / 2;
    onTop = true;
  }
  // Made hidden and shown once complete: a window manager reads what the window is as it is mapped.
  uint32_t flags = SDL_WINDOW_HIDDEN;
  if (onTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  const std::string title(titleUtf8);
  window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
  if (window == nullptr) return false;
  renderer = CreateSoftwareRenderer(window);
  if (renderer == nullptr) return false;
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (texture == nullptr) return false;
  this->width = width;
  // After the renderer, which may have made the X window anew for its drawing.
  MarkAsDialogOf(window, ownerWindow);
  nativeWindow = XWindowOf(window);
  focusBefore = InputFocusOf(window);
  SDL_ShowWindow(window);
  return true;
}

void ModalWindow::Raise() {
  if (window != nullptr && !destroyed) SDL_RaiseWindow(window);
}

uint32_t ModalWindow::Id() const { return window != nullptr ? SDL_GetWindowID(window) : 0; }

void ModalWindow::Show(const uint32_t* pixels) {
  if (texture == nullptr || destroyed) return;
  SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

}  // namespace platform
