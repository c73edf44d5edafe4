/*
 * Answers display questions from SDL's primary display and switches top-level windows in and out
 * of full screen. Every query first checks that the platform started SDL's video, and reports
 * failure without it. When called off the UI thread, the full-screen calls and GetFullScreenForm
 * move to it through SendTaskToUi. They record the chosen form on the window, let
 * ApplySdlFullScreen carry it out, and post WmDisplayChange to top-level windows when a mode
 * change starts or ends.
 */
#include "platform/display.h"

#include <SDL.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/sdl_window.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

// The refresh rate taken when the display does not say.
constexpr int DefaultRefreshRate = 60;

void FromSdl(const SDL_DisplayMode& sdlMode, DisplayMode& mode) {
  mode.width = sdlMode.w;
  mode.height = sdlMode.h;
  // Bytes per pixel as the frame buffer stores them: a 24-bit colour mode kept in 32-bit words counts 32.
  mode.bitsPerPixel = SDL_BYTESPERPIXEL(sdlMode.format) * 8;
  mode.refreshRate = sdlMode.refresh_rate;
}

// Both the platform's own flag and SDL's video subsystem must be up.
bool VideoStarted() { return Ui().sdlStarted.load() && SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::vector<DisplayMode> ListedModes() {
  std::vector<DisplayMode> modes;
  DisplayMode mode;
  for (int index = 0; EnumDisplayMode(index, mode); ++index) modes.push_back(mode);
  return modes;
}

// Runs a display operation on the UI thread, from whichever thread asked; false when it could not run.
template <typename Operation>
bool OnUiThread(Operation operation) {
  LResult result = 0;
  // The operation's bool travels as 1 or 0; a task that could not be sent counts as failure.
  return SendTaskToUi([&]() -> LResult { return operation() ? 1 : 0; }, result) && result != 0;
}

// Every top-level window hears of the display's new mode.
void PostDisplayChange(const DisplayMode& mode) {
  // The list is copied under the UI lock, and the posts happen after the lock is released.
  std::vector<WindowHandle> topLevel;
  {
    UiState& ui = Ui();
    std::lock_guard lock(ui.mutex);
    for (Window* window : ui.windows)
      if (IsTopLevel(*window)) topLevel.push_back(window);
  }
  // Width goes in the low word and height in the high one, each cut to 16 bits: 1920 × 1080 gives
  // (1080 << 16) | 1920.
  const LParam size = static_cast<LParam>((static_cast<uint32_t>(static_cast<uint16_t>(mode.height)) << 16) |
                                          static_cast<uint16_t>(mode.width));
  for (WindowHandle window : topLevel)
    PostMessage(window, WmDisplayChange, static_cast<WParam>(mode.bitsPerPixel), size);
}

bool LiveTopLevel(WindowHandle window) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return IsWindowLocked(ui, window) && IsTopLevel(*window);
}

}  // namespace

bool EnumDisplayMode(int index, DisplayMode& mode) {
  if (index < 0 || !VideoStarted()) return false;
  const int count = SDL_GetNumDisplayModes(0);
  if (index >= count) return false;
  SDL_DisplayMode sdlMode;
  if (SDL_GetDisplayMode(0, index, &sdlMode) != 0) return false;
  FromSdl(sdlMode, mode);
  return true;
}

bool GetDesktopMode(DisplayMode& mode) {
  if (!VideoStarted()) return false;
  SDL_DisplayMode sdlMode;
  if (SDL_GetDesktopDisplayMode(0, &sdlMode) != 0) return false;
  FromSdl(sdlMode, mode);
  return true;
}

bool GetCurrentDisplayMode(DisplayMode& mode) {
  if (!VideoStarted()) return false;
  SDL_DisplayMode sdlMode;
  if (SDL_GetCurrentDisplayMode(0, &sdlMode) != 0) return false;
  FromSdl(sdlMode, mode);
  return true;
}

bool DisplayAvailable() { return VideoStarted(); }

bool FindFullScreenMode(std::span<const DisplayMode> modes, int width, int height, DisplayMode& chosen) {
  // Depth is the outer loop, so a 32-bit mode anywhere in the list beats an earlier 16-bit one;
  // within a depth, the first listed wins.
  for (int depth : {32, 24, 16})
    for (const DisplayMode& mode : modes)
      if (mode.width == width && mode.height == height && mode.bitsPerPixel == depth) {
        chosen = mode;
        return true;
      }
  return false;
}

bool EnterFullScreen(WindowHandle window, int width, int height, bool modeChange) {
  // Off the UI thread, the same call is repeated there and its result returned.
  if (!IsUiThread()) return OnUiThread([&] { return EnterFullScreen(window, width, height, modeChange); });
  if (!DisplayAvailable() || !LiveTopLevel(window)) return false;
  DisplayMode mode;
  const bool switchMode = modeChange && FindFullScreenMode(ListedModes(), width, height, mode);
  const FullScreenForm before = window->fullScreen;
  // The form is recorded before ApplySdlFullScreen acts on it and read back after, so the notice
  // below follows the form actually in force.
  window->fullScreen = switchMode ? FullScreenForm::ModeChange : FullScreenForm::Desktop;
  window->fullScreenMode = mode;
  if (!ApplySdlFullScreen(*window)) return false;
  // Posted only on entering a mode change, not when one was already in force.
  if (window->fullScreen == FullScreenForm::ModeChange && before != FullScreenForm::ModeChange)
    PostDisplayChange(window->fullScreenMode);
  return true;
}

bool LeaveFullScreen(WindowHandle window) {
  if (!IsUiThread()) return OnUiThread([&] { return LeaveFullScreen(window); });
  if (!DisplayAvailable() || !LiveTopLevel(window)) return false;
  const FullScreenForm before = window->fullScreen;
  window->fullScreen = FullScreenForm::Windowed;
  (void)ApplySdlFullScreen(*window);
  DisplayMode desktop;
  // Only leaving a mode change is announced, with the desktop mode that the display returns to.
  if (before == FullScreenForm::ModeChange && GetDesktopMode(desktop)) PostDisplayChange(desktop);
  return true;
}

FullScreenForm GetFullScreenForm(WindowHandle window) {
  // The form is the UI thread's: it changes it (also when SDL refuses a form) and reads it there.
  if (!IsUiThread()) {
    // Windowed is the answer when the task cannot reach the UI thread.
    LResult result = static_cast<LResult>(FullScreenForm::Windowed);
    (void)SendTaskToUi([&]() -> LResult { return static_cast<LResult>(GetFullScreenForm(window)); }, result);
    return static_cast<FullScreenForm>(result);
  }
  return LiveTopLevel(window) ? window->fullScreen : FullScreenForm::Windowed;
}

void WaitForVerticalBlank() {
  DisplayMode mode;
  if (!GetCurrentDisplayMode(mode)) return;
  const int rate = mode.refreshRate > 0 ? mode.refreshRate : DefaultRefreshRate;
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(1'000'000'000LL / rate);
  const auto now = Clock::now().time_since_epoch();
  // Rounds up to the next whole period counted from the clock's epoch, not from the display's own
  // refresh. At 60 Hz the period is 16,666,666 ns, so at 100,000,000 ns the wait runs until 7 ×
  // 16,666,666 = 116,666,662 ns.
  const auto next = (now / period + 1) * period;
  std::this_thread::sleep_until(Clock::time_point(std::chrono::duration_cast<Clock::duration>(next)));
}

}  // namespace platform
