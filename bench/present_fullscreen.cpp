// Presenting a 640 × 480 picture in a 1920 × 1080 window, as a full-screen game is shown: the picture is
// uploaded, scaled to 1440 × 1080 between black bars and handed to the X server. The window's software
// presenter (platform/sdl_renderers.h) against SDL's accelerated renderer (OpenGL; Mesa's llvmpipe where
// there is no GPU) drawing through the same window code, in the same run.
//
// The X server is the one DISPLAY names; without one, an Xvfb with a 1920 × 1080 × 24 screen is started
// here, as the tests start theirs. Real time per picture, the X server's work included.
//
// Ends with "ratio present_fullscreen X.XX" (our median time over the peer's), or a line saying why there
// is no comparison.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/present_store.h"
#include "platform/sdl_renderers.h"
#include "platform/sdl_window.h"
#include "platform/ui_state.h"
#include "ratio_reporter.h"
#include "support/virtual_screen.h"

namespace {

constexpr int PictureWidth = 640, PictureHeight = 480;
constexpr int ScreenWidth = 1920, ScreenHeight = 1080;
constexpr int Repetitions = 7;

enum class Presenter { Software, OpenGl };

// A 640 × 480 picture of the game's kind: a gradient, different in every pixel.
std::shared_ptr<const platform::Frame> Picture() {
  auto frame = std::make_shared<platform::Frame>();
  frame->width = PictureWidth;
  frame->height = PictureHeight;
  frame->pixels.resize(static_cast<size_t>(PictureWidth) * PictureHeight);
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x)
      frame->pixels[static_cast<size_t>(y) * PictureWidth + x] =
          static_cast<uint32_t>(((x * 255 / PictureWidth) << 16) | ((y * 255 / PictureHeight) << 8) | ((x ^ y) & 0xFF));
  return frame;
}

void Present(benchmark::State& state, Presenter presenter) {
  platform::Window window;
  window.width = PictureWidth;
  window.height = PictureHeight;
  window.sdlWindow = SDL_CreateWindow("present", 0, 0, ScreenWidth, ScreenHeight, SDL_WINDOW_BORDERLESS);
  if (window.sdlWindow == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  window.renderer = presenter == Presenter::Software ? platform::CreateSoftwareRenderer(window.sdlWindow)
                                                     : SDL_CreateRenderer(window.sdlWindow, -1, SDL_RENDERER_ACCELERATED);
  SDL_RendererInfo info{};
  if (window.renderer == nullptr || SDL_GetRendererInfo(window.renderer, &info) != 0) {
    platform::CloseSdlWindow(window);
    state.SkipWithError("no renderer");
    return;
  }
  state.SetLabel(info.name);
  const std::shared_ptr<const platform::Frame> picture = Picture();
  for (auto _ : state) {
    platform::ShowFrameInWindow(window, picture);
    SDL_PumpEvents();
  }
  platform::CloseSdlWindow(window);
}

// Starts SDL's X11 video on DISPLAY's server, or on one started here (kept in `screen`); false when neither.
bool StartVideo(std::optional<testsupport::VirtualScreen>& screen) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    screen.emplace(ScreenWidth, ScreenHeight);
    if (screen->display.empty()) return false;
    setenv("DISPLAY", screen->display.c_str(), 1);
  }
  setenv("SDL_VIDEODRIVER", "x11", 1);
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<testsupport::VirtualScreen> screen;
  if (!StartVideo(screen)) {
    std::printf("present_fullscreen: no comparison, no X server (DISPLAY unset and Xvfb cannot start): %s\n",
                SDL_GetError());
    return 0;
  }
  benchmark::RegisterBenchmark("ours/present_fullscreen", Present, Presenter::Software)
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.3)
      ->UseRealTime()
      ->Repetitions(Repetitions);
  benchmark::RegisterBenchmark("opengl/present_fullscreen", Present, Presenter::OpenGl)
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.3)
      ->UseRealTime()
      ->Repetitions(Repetitions);
  // The medians of the real times (the reporter's "manual time" reads the real time of such runs).
  bench::RatioReporter reporter(bench::RatioReporter::Measure::MedianManualTime);
  bench::RunInterleaved(argc, argv, reporter);
  if (reporter.TimeOf("ours/present_fullscreen") < 0 || reporter.TimeOf("opengl/present_fullscreen") <= 0)
    std::printf("present_fullscreen: no comparison, a presenter could not be made on this X server\n");
  reporter.PrintRatio("present_fullscreen", "opengl");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  benchmark::Shutdown();
  return 0;
}
