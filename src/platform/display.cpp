#include "platform/display.h"

#include <SDL.h>

namespace platform {
namespace {

void FromSdl(const SDL_DisplayMode& sdlMode, DisplayMode& mode) {
  mode.width = sdlMode.w;
  mode.height = sdlMode.h;
  // Bytes per pixel as the frame buffer stores them: a 24-bit colour mode kept in 32-bit words counts 32.
  mode.bitsPerPixel = SDL_BYTESPERPIXEL(sdlMode.format) * 8;
}

}  // namespace

bool EnumDisplayMode(int index, DisplayMode& mode) {
  if (index < 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const int count = SDL_GetNumDisplayModes(0);
  if (index >= count) return false;
  SDL_DisplayMode sdlMode;
  if (SDL_GetDisplayMode(0, index, &sdlMode) != 0) return false;
  FromSdl(sdlMode, mode);
  return true;
}

bool GetDesktopMode(DisplayMode& mode) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  SDL_DisplayMode sdlMode;
  if (SDL_GetDesktopDisplayMode(0, &sdlMode) != 0) return false;
  FromSdl(sdlMode, mode);
  return true;
}

}  // namespace platform
