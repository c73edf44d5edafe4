#include "platform/sdl_renderers.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/present.h"

namespace platform {
namespace {

std::atomic<PresentForm> presentForm{PresentForm::Software};

// The index of SDL's software render driver, or -1 (SDL then picks by the flags alone).
int SoftwareDriverIndex() {
  const int count = SDL_GetNumRenderDrivers();
  for (int index = 0; index < count; ++index) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(index, &info) == 0 && info.name != nullptr && std::strcmp(info.name, "software") == 0)
      return index;
  }
  return -1;
}

}  // namespace

void SetWindowPresentForm(PresentForm form) { presentForm = form; }

SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
  // Unless told otherwise, SDL makes a window's framebuffer through an accelerated renderer of its own
  // (OpenGL under X), which the software renderer would then draw into: the framebuffer stays in memory.
  // SDL reads this once, when the first framebuffer is made; the environment does not override it.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  // By its index: SDL_RENDER_DRIVER in the environment would otherwise pick the driver.
  return SDL_CreateRenderer(window, SoftwareDriverIndex(), SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* CreateGameWindowRenderer(SDL_Window* window) {
  if (presentForm.load() == PresentForm::Software) return CreateSoftwareRenderer(window);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  return renderer != nullptr ? renderer : CreateSoftwareRenderer(window);
}

}  // namespace platform
