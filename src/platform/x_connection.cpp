#include "platform/x_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include "platform/session_end.h"

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// An X error, such as a request about a window that another client has destroyed, is reported and the
// program goes on.
int ReportXError(Display* display, XErrorEvent* error) {
  char text[256] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "platform: X error: %s (request %u.%u, resource 0x%lx)\n", text,
               static_cast<unsigned>(error->request_code), static_cast<unsigned>(error->minor_code),
               error->resourceid);
  return 0;
}

// The connection is broken. This runs inside the Xlib call that met the break, on whichever thread made
// it. Returning would let Xlib (and SDL above it) go on with that call on the dead connection, so the
// thread hands the end of the session to the end watcher and parks there for good.
int NoteBrokenConnection(Display*) {
  std::fprintf(stderr, "platform: the connection to the X server is broken: the session ends\n");
  EndSessionWithoutDisplay();
}

}  // namespace

void WatchXConnection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) return;
  // SDL's own handler hands every error on to Xlib's, which ends the process; SDL sets a handler of its
  // own only around single calls and gives this one back afterwards.
  XSetErrorHandler(&ReportXError);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void WatchXConnectionBreaks() { XSetIOErrorHandler(&NoteBrokenConnection); }

bool XWindowAndDisplayOf(SDL_Window* window, unsigned long& xWindow, Display*& display) {
  if (window == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  xWindow = info.info.x11.window;
  display = info.info.x11.display;
  return display != nullptr && xWindow != None;
}

unsigned long XWindowOf(SDL_Window* window) {
  unsigned long xWindow = 0;
  Display* display = nullptr;
  return XWindowAndDisplayOf(window, xWindow, display) ? xWindow : 0;
}

bool XWindowDestroyed(const SDL_Event& event, unsigned long& destroyed) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& xEvent = event.syswm.msg->msg.x11.event;
  if (xEvent.type != DestroyNotify) return false;
  destroyed = xEvent.xdestroywindow.window;
  return true;
}

#else

void WatchXConnection() {}

void WatchXConnectionBreaks() {}

unsigned long XWindowOf(SDL_Window*) { return 0; }

bool XWindowAndDisplayOf(SDL_Window*, unsigned long&, _XDisplay*&) { return false; }

bool XWindowDestroyed(const SDL_Event&, unsigned long&) { return false; }

#endif

}  // namespace platform
