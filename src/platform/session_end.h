// The end of the desktop session as the program meets it: a termination signal (SIGTERM and SIGHUP, which
// the session manager and the system send at a logout or a shutdown, and SIGINT, Ctrl+C in a terminal),
// the X server going away, or the game window destroyed by another client. Each ends the program as the
// player's confirmed close does, without asking and without showing anything more:
// - from then on no message box, menu or dialog is shown: a box takes the answer that neither retries nor
//   ends the program (as without a display), a menu closes without a choice, a dialog as by its close
//   button, and the ones open close so;
// - GetMessage sends WmEndSession (wParam 1) to every top-level window once, then takes a WmQuit with
//   the exit code 0, so the program's shutdown runs as after any end of its loop.
// After the X server has gone (DisplayLost) nothing touches SDL's video any more: the program runs on as
// without a display.
#pragma once

namespace platform {

// Catches SIGTERM, SIGHUP and SIGINT (a signal ignored when the program started stays ignored); called by
// InitPlatform. StopWatchingEndSignals gives them their earlier handling back (ShutdownPlatform).
void WatchForEndSignals();
void StopWatchingEndSignals();

// Asks for the end from any thread; takes no lock, so Xlib's handlers may call it.
void RequestSessionEnd();
// True once the end has been asked for (or a termination signal has arrived). Any thread.
bool SessionEnding();

// The connection to the display is broken: the session ends, and SDL's video is not called again. Any
// thread, no lock.
void MarkDisplayLost();
bool DisplayLost();

// UI thread, from GetMessage: once the session is ending, sends WmEndSession to every top-level window
// and posts the quit (exit code 0); afterwards does nothing.
void DeliverSessionEnd();

}  // namespace platform
