#include "platform/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/icon.h"
#include "platform/present_scaling.h"
#include "platform/present_store.h"
#include "platform/sdl_renderers.h"
#include "platform/session_end.h"
#include "platform/window_manager.h"
#include "platform/x_connection.h"
#include "platform/x_window_hints.h"

namespace platform {
namespace {

bool Bordered(const Window& window) { return (window.style & WsCaption) == WsCaption; }

uint32_t SdlWindowFlags(const Window& window) {
  uint32_t flags = SDL_WINDOW_SHOWN;
  if (!Bordered(window)) flags |= SDL_WINDOW_BORDERLESS;
  if (window.style & WsThickFrame) flags |= SDL_WINDOW_RESIZABLE;
  return flags;
}

// The window at its client placement and with its frame, out of any full screen.
void PlaceWindowed(Window& window) {
  SDL_SetWindowFullscreen(window.sdlWindow, 0);
  SDL_SetWindowBordered(window.sdlWindow, Bordered(window) ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowSize(window.sdlWindow, std::max(1, window.width), std::max(1, window.height));
  SDL_SetWindowPosition(window.sdlWindow, window.x, window.y);
}

// Full screen where no window manager runs: a window without a frame over the whole desktop.
void CoverDesktop(Window& window) {
  SDL_Rect desktop{0, 0, 0, 0};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window.sdlWindow));
  if (SDL_GetDisplayBounds(display, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0) {
    desktop = {0, 0, std::max(1, window.width), std::max(1, window.height)};
  }
  SDL_SetWindowBordered(window.sdlWindow, SDL_FALSE);
  SDL_SetWindowPosition(window.sdlWindow, desktop.x, desktop.y);
  SDL_SetWindowSize(window.sdlWindow, desktop.w, desktop.h);
}

// The display mode of a full screen with a mode change: SDL's record of the listed mode.
bool SdlModeFor(const DisplayMode& mode, SDL_DisplayMode& sdlMode) {
  const int count = SDL_GetNumDisplayModes(0);
  for (int index = 0; index < count; ++index) {
    if (SDL_GetDisplayMode(0, index, &sdlMode) != 0) continue;
    if (sdlMode.w == mode.width && sdlMode.h == mode.height &&
        static_cast<int>(SDL_BYTESPERPIXEL(sdlMode.format)) * 8 == mode.bitsPerPixel)
      return true;
  }
  return false;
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
  window.renderer = CreateGameWindowRenderer(window.sdlWindow);
  if (window.renderer == nullptr) {
    std::fprintf(stderr, "platform: cannot draw in a window: %s\n", SDL_GetError());
    SDL_DestroyWindow(window.sdlWindow);
    window.sdlWindow = nullptr;
    return false;
  }
  window.nativeWindow = XWindowOf(window.sdlWindow);
  UpdateSdlWindowIcon(window);
  if (window.fullScreen != FullScreenForm::Windowed) (void)ApplySdlFullScreen(window);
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

namespace {

// Lets the window's texture and renderer go, then its SDL window through `destroyWindow`.
void DestroySdlObjects(Window& window, void (*destroyWindow)(SDL_Window*)) {
  if (!DisplayLost()) {
    if (window.texture != nullptr) SDL_DestroyTexture(window.texture);
    if (window.renderer != nullptr) SDL_DestroyRenderer(window.renderer);
    if (window.sdlWindow != nullptr) destroyWindow(window.sdlWindow);
  }
  AbandonSdlWindow(window);
}

}  // namespace

void CloseSdlWindow(Window& window) { DestroySdlObjects(window, &SDL_DestroyWindow); }

void CloseSdlWindowOfDestroyedXWindow(Window& window) {
  DestroySdlObjects(window, &DestroySdlWindowOfDestroyedXWindow);
}

void AbandonSdlWindow(Window& window) {
  window.nativeWindow = 0;
  window.texture = nullptr;
  window.renderer = nullptr;
  window.sdlWindow = nullptr;
  window.textureWidth = 0;
  window.textureHeight = 0;
  window.textureFormat = 0;
}

void UpdateSdlWindowTitle(Window& window) {
  if (window.sdlWindow != nullptr) SDL_SetWindowTitle(window.sdlWindow, window.title.c_str());
}

void UpdateSdlWindowIcon(Window& window) {
  if (window.sdlWindow == nullptr) return;
  // SDL keeps an icon once set: "none" is a single transparent pixel.
  static const Icon noIcon{1, 1, {0}};
  const Icon* icon = window.bigIcon != nullptr ? window.bigIcon : window.smallIcon;
  if (icon == nullptr || icon->width <= 0 || icon->height <= 0 ||
      icon->pixels.size() < static_cast<size_t>(icon->width) * static_cast<size_t>(icon->height))
    icon = &noIcon;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon->pixels.data()), icon->width,
                                                            icon->height, 32, icon->width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window.sdlWindow, surface);
  SDL_FreeSurface(surface);
}

void UpdateSdlWindowPlacement(Window& window) {
  if (window.sdlWindow == nullptr) return;
  // In full screen the window covers the screen; its placement applies when it leaves full screen.
  if (window.fullScreen == FullScreenForm::Windowed) {
    SDL_SetWindowBordered(window.sdlWindow, Bordered(window) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(window.sdlWindow, std::max(1, window.width), std::max(1, window.height));
    SDL_SetWindowPosition(window.sdlWindow, window.x, window.y);
  }
  RedrawSdlWindow(window);
}

bool ApplySdlFullScreen(Window& window) {
  if (window.sdlWindow == nullptr) return true;
  if (window.fullScreen == FullScreenForm::Windowed) {
    PlaceWindowed(window);
    RedrawSdlWindow(window);
    return true;
  }
  if (!HasWindowManager(window.sdlWindow)) {
    // Nobody would carry out the request (and the window would keep its size while being drawn for the
    // screen's): the window covers the desktop by itself, and the picture is letterboxed in it.
    window.fullScreen = FullScreenForm::Desktop;
    CoverDesktop(window);
    RedrawSdlWindow(window);
    return true;
  }
  bool applied = false;
  if (window.fullScreen == FullScreenForm::ModeChange) {
    SDL_DisplayMode sdlMode;
    applied = SdlModeFor(window.fullScreenMode, sdlMode) && SDL_SetWindowDisplayMode(window.sdlWindow, &sdlMode) == 0 &&
              SDL_SetWindowFullscreen(window.sdlWindow, SDL_WINDOW_FULLSCREEN) == 0;
    if (!applied) window.fullScreen = FullScreenForm::Desktop;  // the desktop form is tried instead
  }
  if (!applied) applied = SDL_SetWindowFullscreen(window.sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  if (!applied) {
    std::fprintf(stderr, "platform: cannot show a window full screen: %s\n", SDL_GetError());
    window.fullScreen = FullScreenForm::Windowed;
    PlaceWindowed(window);
  }
  RedrawSdlWindow(window);
  return applied;
}

void MinimizeSdlWindow(Window& window) {
  if (window.sdlWindow != nullptr) SDL_MinimizeWindow(window.sdlWindow);
}

void RestoreSdlWindow(Window& window) {
  if (window.sdlWindow != nullptr) SDL_RestoreWindow(window.sdlWindow);
}

namespace {

// Makes the window's texture of the format and size unless it has it; false when none can be made.
bool HaveTexture(Window& window, uint32_t format, int width, int height, int yuvMode) {
  if (window.texture != nullptr && window.textureFormat == format && window.textureWidth == width &&
      window.textureHeight == height && window.textureYuvMode == yuvMode)
    return true;
  if (window.texture != nullptr) SDL_DestroyTexture(window.texture);
  window.texture = SDL_CreateTexture(window.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
  const bool made = window.texture != nullptr;
  window.textureFormat = made ? format : 0;
  window.textureWidth = made ? width : 0;
  window.textureHeight = made ? height : 0;
  window.textureYuvMode = made ? yuvMode : 0;
  return made;
}

// Hands a planar picture to the renderer as it is, which converts its colours where it draws and scales
// it to the window's picture; false when the renderer has no texture of that form (the caller then shows
// the frame's pixels).
bool ShowPlanar(Window& window, const PlanarPicture& picture) {
  // Each renderer reads the mode when it makes the texture or draws it; the window's texture is made again
  // when a picture needs the other one.
  const SDL_YUV_CONVERSION_MODE mode = picture.fullRange ? SDL_YUV_CONVERSION_JPEG : SDL_YUV_CONVERSION_BT601;
  SDL_SetYUVConversionMode(mode);
  if (!HaveTexture(window, SDL_PIXELFORMAT_IYUV, picture.width, picture.height, static_cast<int>(mode))) return false;
  return SDL_UpdateYUVTexture(window.texture, nullptr, picture.planes[0], picture.pitches[0], picture.planes[1],
                              picture.pitches[1], picture.planes[2], picture.pitches[2]) == 0;
}

}  // namespace

void ShowFrameInWindow(Window& window, std::shared_ptr<const Frame> frame) {
  window.shownFrame = std::move(frame);
  if (window.renderer == nullptr || window.shownFrame == nullptr) return;
  const Frame& picture = *window.shownFrame;
  if (picture.planar != nullptr && !window.overlay && ShowPlanar(window, *picture.planar)) {
    RedrawSdlWindow(window);
    return;
  }
  if (!HaveTexture(window, SDL_PIXELFORMAT_RGB888, picture.width, picture.height, 0)) return;
  const std::vector<uint32_t>& pixels = FramePixels(picture);
  const uint32_t* shown = pixels.data();
  if (window.overlay) {
    window.overlaid.assign(pixels.begin(), pixels.end());
    window.overlay(window.overlaid.data(), picture.width, picture.height);
    shown = window.overlaid.data();
  }
  SDL_UpdateTexture(window.texture, nullptr, shown, picture.width * 4);
  RedrawSdlWindow(window);
}

void SetWindowOverlay(Window& window, std::function<void(uint32_t* pixels, int width, int height)> overlay) {
  window.overlay = std::move(overlay);
  if (!window.overlay) window.overlaid = {};
  if (window.shownFrame == nullptr && window.overlay && window.width > 0 && window.height > 0) {
    auto black = std::make_shared<Frame>();
    black->width = window.width;
    black->height = window.height;
    black->pixels.assign(static_cast<size_t>(window.width) * static_cast<size_t>(window.height), 0);
    window.shownFrame = std::move(black);
  }
  RefreshWindowOverlay(window);
}

void RefreshWindowOverlay(Window& window) { ShowFrameInWindow(window, window.shownFrame); }

void RedrawSdlWindow(Window& window) {
  if (window.renderer == nullptr) return;
  SDL_SetRenderDrawColor(window.renderer, 0, 0, 0, 255);
  SDL_RenderClear(window.renderer);
  if (window.texture != nullptr) {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(window.renderer, &outputWidth, &outputHeight);
    const PicturePlacement placement = LetterboxPlacement(outputWidth, outputHeight, window.width, window.height);
    const SDL_Rect target{placement.x, placement.y, placement.width, placement.height};
    SDL_RenderCopy(window.renderer, window.texture, nullptr, &target);
  }
  SDL_RenderPresent(window.renderer);
}

Window* FindWindowByNativeId(unsigned long nativeWindow) {
  if (nativeWindow == 0) return nullptr;
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  for (Window* window : ui.windows)
    if (window->sdlWindow != nullptr && window->nativeWindow == nativeWindow) return window;
  return nullptr;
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
  // Mouse positions come in the window's size (which may differ from its drawing size on a display with
  // a scale factor); the placement in that size has the same proportions as the drawn one.
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(window.sdlWindow, &windowWidth, &windowHeight);
  const PicturePlacement placement = LetterboxPlacement(windowWidth, windowHeight, window.width, window.height);
  const Point point = OutputPointToPicture(placement, window.width, window.height, windowX, windowY);
  gameX = point.x;
  gameY = point.y;
}

void GameToWindowPoint(const Window& window, int gameX, int gameY, int& windowX, int& windowY) {
  windowX = gameX;
  windowY = gameY;
  if (window.sdlWindow == nullptr) return;
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(window.sdlWindow, &windowWidth, &windowHeight);
  const PicturePlacement placement = LetterboxPlacement(windowWidth, windowHeight, window.width, window.height);
  const Point point = PicturePointToOutput(placement, window.width, window.height, gameX, gameY);
  windowX = point.x;
  windowY = point.y;
}

}  // namespace platform
