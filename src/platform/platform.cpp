#include "platform/platform.h"

#include <SDL.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/automation_runner.h"
#include "platform/cursor_display.h"
#include "platform/input.h"
#include "platform/present_store.h"
#include "platform/sdl_window.h"
#include "platform/session_end.h"
#include "platform/ui_state.h"
#include "platform/x_connection.h"

namespace platform {
namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// Everything the UI thread keeps goes back to the state of a fresh start.
void ClearUiState() {
  UiState& ui = Ui();
  std::vector<Window*> windows;
  {
    std::lock_guard lock(ui.mutex);
    windows.assign(ui.windows.begin(), ui.windows.end());
    ui.windows.clear();
    ui.classes.clear();
    ui.posted.clear();
    ui.sentInHandling.clear();
    ui.timers.clear();
    ui.sessionWindows.clear();
    ui.focus = nullptr;
    ui.quitPosted = false;
    ui.quitCode = 0;
    ui.shownCounter = 0;
    ui.firstShownWidth = 0;
    ui.firstShownHeight = 0;
  }
  for (Window* window : windows) {
    CloseSdlWindow(*window);
    delete window;
  }
  ResetInputState();
  ResetPresentedFrames();
}

}  // namespace

bool InitPlatform() {
  UiState& ui = Ui();
  ui.uiThread = static_cast<pid_t>(syscall(SYS_gettid));
  {
    std::lock_guard lock(ui.mutex);
    ui.loopEnded = false;
    ui.sessionEndDelivered = false;
    ui.sdlWindowsAbandoned = false;
  }
  ui.endSignal = 0;
  ui.sessionEnding = false;
  ui.displayLost = false;
  ui.uiThreadParked = false;
  // Before SDL talks to the X server: a signal or a broken connection while it starts ends the game too.
  WatchForEndSignals();
  WatchXConnectionBreaks();
  // Ctrl+C ends the program as usual instead of becoming an SDL event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The click that gives a window the focus reaches it too. Where a window manager gives the focus on a
  // click, SDL would otherwise drop the press of it: a box brought back to the front by a click on its
  // button would see only the release, and stay open until a second click.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "platform: SDL cannot start: %s\n", SDL_GetError());
    StopWatchingEndSignals();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // Without a screen to show boxes on and no input to answer them, a run is headless.
  ui.headlessDriver = driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
  ClearUiState();
  ui.sdlStarted = true;
  WatchXConnection();
  StartAutomationFromEnvironment();
  return true;
}

void ShutdownPlatform() {
  UiState& ui = Ui();
  EndUiLoop();
  StopAutomation();
  ClearUiState();
  ShutdownCursors();
  StopWatchingEndSignals();
  // After the X server has gone SDL's video is left as it is: closing it would talk to the broken
  // connection.
  if (ui.sdlStarted.exchange(false))
    SDL_QuitSubSystem(DisplayLost() ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool IsHeadless() {
  if (EnvironmentSet("MORV_HEADLESS_BOXES")) return true;
  const UiState& ui = Ui();
  if (ui.displayLost.load()) return true;  // the X server has gone: the run goes on without a display
  if (ui.sdlStarted.load()) return ui.headlessDriver.load();
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver != nullptr && std::strcmp(driver, "dummy") == 0;
}

void ExitProcessNow(int exitCode) {
  std::fflush(nullptr);
  // The process ends here, with nothing more run: no static destructors, and no sanitizer's last look
  // either (ThreadSanitizer's own _exit would report the threads it leaves behind, which is the point).
  syscall(SYS_exit_group, exitCode);
  _exit(exitCode);
}

}  // namespace platform
