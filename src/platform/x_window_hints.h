// What the X server and a window manager are told of the program's small windows (message boxes and
// dialogs): that each is a dialog of the window it belongs to, of a size the player does not change; where
// the input focus goes when one closes; and how one that another client destroyed is let go. UI thread
// only; on video drivers other than X11 nothing happens (and a destroyed window is simply destroyed).
#pragma once

struct SDL_Window;

namespace platform {

// Before the window is first shown: it becomes a dialog (_NET_WM_WINDOW_TYPE_DIALOG) transient for the
// owner's X window (WM_TRANSIENT_FOR; with no owner, transient for no window), with its present size as both
// its smallest and largest (WM_NORMAL_HINTS). A window manager keeps such a window above its owner, gives
// it no minimise or maximise, and lets nobody resize it.
void MarkAsDialogOf(SDL_Window* dialog, SDL_Window* owner);

// Where the input focus of the window's display is, as a box or dialog finds it before it takes the focus:
// the X window that holds it (of any program), PointerRoot (1) or None (0); 0 on other video drivers.
unsigned long InputFocusOf(SDL_Window* window);

// As the box or dialog `window` closes, while it still exists: when it holds the input focus (or none does),
// the focus goes back to where it was before the window took it (`before`, from InputFocusOf), if that
// window still exists and is on the screen. Without this, on a server with no window manager the focus of
// a closed window is left nowhere, and the window that had the keys (the running game, when the box is
// another copy's refusal to start) takes none again. A window that has gone (before the check, or between
// the check and the request) costs an X error, which the program's error handler reports and passes over.
void GiveFocusBack(SDL_Window* window, unsigned long before);

// The window takes the input focus when no window has it, as after the focused box closed where no window
// manager runs (the server then leaves the focus nowhere, and no key reaches the program). Nothing happens
// where the focus is on some window, or follows the pointer, or when the window is not on the screen.
void TakeFocusLeftNowhere(SDL_Window* window);

// Destroys an SDL window whose X window another client has already destroyed. SDL's X11 backend withdraws
// a window that it takes for shown and then waits for the server's UnmapNotify, which never comes for a
// window the server no longer has; that wait is answered at once here. The X errors of the requests about
// the gone window are reported by the program's error handler and change nothing.
void DestroySdlWindowOfDestroyedXWindow(SDL_Window* window);

}  // namespace platform
