/*
 * Tells whether a window manager runs on the window's X server by reading the
 * _NET_SUPPORTING_WM_CHECK window id off the root window; other video drivers and unreadable
 * displays answer true.
 */
#include "platform/window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

bool HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return true;
  Display* display = info.info.x11.display;
  // A window manager that follows the desktop conventions names its own window on the root window.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  // Asked with only_if_exists True, the atom is None when no client ever made it, so no manager
  // can have set the property.
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* value = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &value);
  // Only exactly one 32-bit window id counts as an announcement.
  const bool announced = status == Success && type == XA_WINDOW && format == 32 && count == 1 && value != nullptr;
  if (value != nullptr) XFree(value);
  return announced;
#else
  (void)window;
  return true;
#endif
}

}  // namespace platform
