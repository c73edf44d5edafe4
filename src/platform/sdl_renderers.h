// The SDL renderers windows present through. A software renderer copies each picture into the window's
// framebuffer, which SDL hands to the X server in memory (shared with it where the server allows), and
// opens no OpenGL library; the game window of the accelerated mode draws through SDL's accelerated
// (OpenGL) renderer instead. Private to the platform layer; UI thread only.
#pragma once

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

// SDL's software renderer for the window, whatever renderer the environment asks for; null when SDL cannot
// make it.
SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window);
// The game window's renderer in the form set by SetWindowPresentForm (platform/present.h): the software
// renderer, or the accelerated one with the vertical-blank wait, and the software one where that fails.
SDL_Renderer* CreateGameWindowRenderer(SDL_Window* window);

}  // namespace platform
