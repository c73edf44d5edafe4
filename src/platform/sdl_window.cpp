#include "platform/sdl_window.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "platform/present_store.h"

namespace platform {
namespace {

struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The picture keeps its shape: scaled as large as the output allows, centred, black bars around it.
Placement LetterboxIn(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || outputWidth <= 0 || outputHeight <= 0)
    return Placement{0, 0, outputWidth, outputHeight};
  const double scale = std::min(static_cast<double>(outputWidth) / pictureWidth,
                                static_cast<double>(outputHeight) / pictureHeight);
  Placement placement;
  placement.width = std::max(1, static_cast<int>(std::lround(pictureWidth * scale)));
  placement.height = std::max(1, static_cast<int>(std::lround(pictureHeight * scale)));
  placement.x = (outputWidth - placement.width) / 2;
  placement.y = (outputHeight - placement.height) / 2;
  return placement;
}

uint32_t SdlWindowFlags(const Window& window) {
  uint32_t flags = SDL_WINDOW_SHOWN;
  if ((window.style & WsCaption) != WsCaption) flags |= SDL_WINDOW_BORDERLESS;
  if (window.style & WsThickFrame) flags |= SDL_WINDOW_RESIZABLE;
  return flags;
}

}  // namespace

bool OpenSdlWindow(Window& window) {
  if (window.sdlWindow != nullptr) {
    SDL_ShowWindow(window.sdlWindow);
    RedrawSdlWindow(window);
    return true;
  }
  const int width = std::max(1, window.width);
  const int height = std::max(1, window.height);
  window.sdlWindow = SDL_CreateWindow(window.title.c_str(), window.x, window.y, width, height, SdlWindowFlags(window));
  if (window.sdlWindow == nullptr) {
    std::fprintf(stderr, "platform: cannot make a window: %s\n", SDL_GetError());
    return false;
  }
  window.renderer = SDL_CreateRenderer(window.sdlWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (window.renderer == nullptr) window.renderer = SDL_CreateRenderer(window.sdlWindow, -1, SDL_RENDERER_SOFTWARE);
  if (window.renderer == nullptr) {
    std::fprintf(stderr, "platform: cannot draw in a window: %s\n", SDL_GetError());
    SDL_DestroyWindow(window.sdlWindow);
    window.sdlWindow = nullptr;
    return false;
  }
  // A picture presented while the window had no SDL window yet is shown now.
  if (window.shownFrame != nullptr) {
    ShowFrameInWindow(window, window.shownFrame);
  } else {
    RedrawSdlWindow(window);
  }
  return true;
}

void HideSdlWindow(Window& window) {
  if (window.sdlWindow != nullptr) SDL_HideWindow(window.sdlWindow);
}

void CloseSdlWindow(Window& window) {
  if (window.texture != nullptr) SDL_DestroyTexture(window.texture);
  if (window.renderer != nullptr) SDL_DestroyRenderer(window.renderer);
  if (window.sdlWindow != nullptr) SDL_DestroyWindow(window.sdlWindow);
  window.texture = nullptr;
  window.renderer = nullptr;
  window.sdlWindow = nullptr;
  window.textureWidth = 0;
  window.textureHeight = 0;
}

void UpdateSdlWindowTitle(Window& window) {
  if (window.sdlWindow != nullptr) SDL_SetWindowTitle(window.sdlWindow, window.title.c_str());
}

void UpdateSdlWindowPlacement(Window& window) {
  if (window.sdlWindow == nullptr) return;
  SDL_SetWindowSize(window.sdlWindow, std::max(1, window.width), std::max(1, window.height));
  SDL_SetWindowPosition(window.sdlWindow, window.x, window.y);
  RedrawSdlWindow(window);
}

void ShowFrameInWindow(Window& window, std::shared_ptr<const Frame> frame) {
  window.shownFrame = std::move(frame);
  if (window.renderer == nullptr || window.shownFrame == nullptr) return;
  const Frame& picture = *window.shownFrame;
  if (window.texture == nullptr || window.textureWidth != picture.width || window.textureHeight != picture.height) {
    if (window.texture != nullptr) SDL_DestroyTexture(window.texture);
    window.texture = SDL_CreateTexture(window.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                       picture.width, picture.height);
    window.textureWidth = window.texture != nullptr ? picture.width : 0;
    window.textureHeight = window.texture != nullptr ? picture.height : 0;
    if (window.texture == nullptr) return;
  }
  SDL_UpdateTexture(window.texture, nullptr, picture.pixels.data(), picture.width * 4);
  RedrawSdlWindow(window);
}

void RedrawSdlWindow(Window& window) {
  if (window.renderer == nullptr) return;
  SDL_SetRenderDrawColor(window.renderer, 0, 0, 0, 255);
  SDL_RenderClear(window.renderer);
  if (window.texture != nullptr) {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(window.renderer, &outputWidth, &outputHeight);
    const Placement placement = LetterboxIn(outputWidth, outputHeight, window.width, window.height);
    const SDL_Rect target{placement.x, placement.y, placement.width, placement.height};
    SDL_RenderCopy(window.renderer, window.texture, nullptr, &target);
  }
  SDL_RenderPresent(window.renderer);
}

Window* FindWindowBySdlId(uint32_t sdlWindowId) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  for (Window* window : ui.windows)
    if (window->sdlWindow != nullptr && SDL_GetWindowID(window->sdlWindow) == sdlWindowId) return window;
  return nullptr;
}

void WindowToGamePoint(const Window& window, int windowX, int windowY, int& gameX, int& gameY) {
  gameX = windowX;
  gameY = windowY;
  if (window.sdlWindow == nullptr) return;
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(window.sdlWindow, &windowWidth, &windowHeight);
  const Placement placement = LetterboxIn(windowWidth, windowHeight, window.width, window.height);
  if (placement.width <= 0 || placement.height <= 0) return;
  gameX = static_cast<int>(std::floor(static_cast<double>(windowX - placement.x) * window.width / placement.width));
  gameY = static_cast<int>(std::floor(static_cast<double>(windowY - placement.y) * window.height / placement.height));
}

}  // namespace platform
