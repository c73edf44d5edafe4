#include "platform/x_window_hints.h"

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include "platform/x_connection.h"

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
void MarkAsDialogOf(SDL_Window* dialog, SDL_Window* owner) {
  Display* display = nullptr;
  ::Window window = None;
  if (!XWindowAndDisplayOf(dialog, window, display)) return;
  const Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, window, windowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialogType), 1);
  // SDL marks its windows transient for the root window (for every window of the program) where the display
  // knows no Motif hints; a dialog belongs to its owner alone, or to no window.
  Display* ownerDisplay = nullptr;
  ::Window ownerWindow = None;
  if (XWindowAndDisplayOf(owner, ownerWindow, ownerDisplay) && ownerDisplay == display) {
    XSetTransientForHint(display, window, ownerWindow);
  } else {
    XDeleteProperty(display, window, XA_WM_TRANSIENT_FOR);
  }
  // The hints SDL wrote (position, and the fixed size of a window made without SDL_WINDOW_RESIZABLE) are
  // kept; the size is fixed here whatever SDL made of it.
  XSizeHints* hints = XAllocSizeHints();
  if (hints != nullptr) {
    long supplied = 0;
    if (XGetWMNormalHints(display, window, hints, &supplied) == 0) hints->flags = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(dialog, &width, &height);
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    hints->flags |= PMinSize | PMaxSize;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
  }
  XFlush(display);
}

namespace {

// Gives the input focus to `target` (PointerRoot, or a window when it is on the screen: the server refuses
// any other). Should the window go off the screen, the focus falls back to the root window, under which the
// pointer picks the window that gets the keys: never nowhere again.
void FocusWhereViewable(Display* display, ::Window target) {
  if (target != PointerRoot) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, target, &attributes) == 0 || attributes.map_state != IsViewable) return;
  }
  XSetInputFocus(display, target, RevertToParent, CurrentTime);
  XFlush(display);
}

}  // namespace

unsigned long InputFocusOf(SDL_Window* sdlWindow) {
  Display* display = nullptr;
  ::Window window = None;
  if (!XWindowAndDisplayOf(sdlWindow, window, display)) return None;
  ::Window focus = None;
  int revert = RevertToNone;
  XGetInputFocus(display, &focus, &revert);
  return focus;
}

void GiveFocusBack(SDL_Window* sdlWindow, unsigned long before) {
  Display* display = nullptr;
  ::Window window = None;
  if (before == None || !XWindowAndDisplayOf(sdlWindow, window, display)) return;
  ::Window focus = None;
  int revert = RevertToNone;
  XGetInputFocus(display, &focus, &revert);
  // The player has put the focus elsewhere meanwhile: it stays there.
  if (focus != window && focus != None) return;
  FocusWhereViewable(display, before);
}

void TakeFocusLeftNowhere(SDL_Window* sdlWindow) {
  Display* display = nullptr;
  ::Window window = None;
  if (!XWindowAndDisplayOf(sdlWindow, window, display)) return;
  ::Window focus = None;
  int revert = RevertToNone;
  XGetInputFocus(display, &focus, &revert);
  if (focus != None) return;
  FocusWhereViewable(display, window);
}

void DestroySdlWindowOfDestroyedXWindow(SDL_Window* sdlWindow) {
  if (sdlWindow == nullptr) return;
  Display* display = nullptr;
  ::Window window = None;
  if (XWindowAndDisplayOf(sdlWindow, window, display)) {
    // The UnmapNotify that SDL waits for, at the head of the queue. Where SDL does not wait (it already took
    // the window for hidden), the event is later read as one of a window SDL no longer has, and passed over.
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.send_event = True;
    unmap.xunmap.display = display;
    unmap.xunmap.event = window;
    unmap.xunmap.window = window;
    unmap.xunmap.from_configure = False;
    XPutBackEvent(display, &unmap);
  }
  SDL_DestroyWindow(sdlWindow);
}

#else

void MarkAsDialogOf(SDL_Window*, SDL_Window*) {}

unsigned long InputFocusOf(SDL_Window*) { return 0; }

void GiveFocusBack(SDL_Window*, unsigned long) {}

void TakeFocusLeftNowhere(SDL_Window*) {}

void DestroySdlWindowOfDestroyedXWindow(SDL_Window* sdlWindow) {
  if (sdlWindow != nullptr) SDL_DestroyWindow(sdlWindow);
}

#endif

}  // namespace platform
