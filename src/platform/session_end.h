// The end of the desktop session as the program meets it: a termination signal (SIGTERM and SIGHUP, which
// the session manager and the system send at a logout or a shutdown, and SIGINT, Ctrl+C in a terminal),
// the X server going away, or the game window destroyed by another client. Each ends the program as the
// player's confirmed close does, without asking and without showing anything more:
// - from then on no message box, menu or dialog is shown: a box takes the answer that neither retries nor
//   ends the program (as without a display), a menu closes without a choice, a dialog as by its close
//   button, and the ones open close so;
// - GetMessage sends WmEndSession (wParam 1) to every top-level window once, wakes the waits on the game
//   clock so that the engine thread sees the end at once, then takes a WmQuit with the exit code 0, so the
//   program's shutdown runs as after any end of its loop.
//
// Where the UI thread cannot end the game itself, the end watcher (a thread of its own, which the program
// starts as it starts) ends it without the display, through the forced end that the shell installs:
// - the connection to the X server broke inside a call: the thread that met the break never returns into
//   Xlib or SDL's video (which would go on with the call on the dead connection); it hands the end to the
//   watcher and parks for good;
// - a termination signal has not ended the program within EndSignalGraceMs, or a second one arrives.
#pragma once

#include <cstdint>

namespace platform {

// How long the program may take to end by itself after a termination signal before the watcher ends it.
constexpr uint32_t EndSignalGraceMs = 4000;

// Catches SIGTERM, SIGHUP and SIGINT (a signal ignored when the program started stays ignored) and
// ignores SIGPIPE (a log line written to a pipe whose reader has gone is lost, not fatal); called by
// InitPlatform before SDL starts. StopWatchingEndSignals (ShutdownPlatform) stands the watcher down and
// gives the three signals the handling they had before WatchForEndSignals, unless the process keeps them
// caught until it exits.
void WatchForEndSignals();
void StopWatchingEndSignals();

// For the program, first thing: once caught, the end signals stay caught until the process exits, so that
// one that comes while the program ends by itself (its files written, its last steps under way) never ends
// it by the default action. A signal after StopWatchingEndSignals is then the watcher's as any other: a
// second one, or one not followed by the exit within EndSignalGraceMs, runs the forced end, which ends a
// process whose files are written at once. For the whole process; not undone.
void CatchEndSignalsUntilExit();

// Starts the end watcher, once per process (the program's start-up, after InitPlatform). Until it runs, a
// thread that meets a broken connection ends the process itself (with status 0: nothing of the run is
// kept yet), and the signals are served by the UI thread alone.
void StartEndWatcher();

// Asks for the end from any thread; takes no lock, so Xlib's handlers may call it.
void RequestSessionEnd();
// True once the end has been asked for (or a termination signal has arrived). Any thread.
bool SessionEnding();

// The connection to the display is broken: the session ends, and SDL's video is not called again. Any
// thread, no lock.
void MarkDisplayLost();
bool DisplayLost();

// UI thread, from GetMessage: once the session is ending, sends WmEndSession to every top-level window,
// wakes the sleepers on the game clock and posts the quit (exit code 0); afterwards does nothing.
void DeliverSessionEnd();

// Why the watcher ends the game itself.
enum class ForcedEndReason {
  DisplayBroken,     // the connection to the X server broke inside a call
  SecondSignal,      // a termination signal came while the first was being served
  SignalNotServed,   // the program had not ended EndSignalGraceMs after a termination signal
};

// The forced end, run on the watcher's thread after the UI loop has been ended (senders waiting on a
// parked UI thread are let go) and the sleepers on the game clock woken: stops the engine thread (bounded),
// writes the persistent files, removes the temporary saves and ends the process with status 0. Installed by
// the shell once the persistent files have been read; until then (and with null) the process just ends with
// status 0, as there is nothing of the run to keep. A forced end that returns (tests) leaves the watcher
// watching again.
using ForcedEnd = void (*)(ForcedEndReason reason);
void InstallForcedEnd(ForcedEnd end);

// Called by the thread that met the broken connection inside an Xlib call: hands the end to the watcher
// and never returns (the thread parks; the watcher ends the process).
[[noreturn]] void EndSessionWithoutDisplay();

}  // namespace platform
