// The end of the game as one path, whichever way the end comes.
//
// Two threads may end the game: the UI thread after its loop (the player's close, the script's own end, a
// termination signal it served, the end of the desktop session) and the forced end on the platform's end
// watcher (the X connection broken inside a call, a second termination signal, a first one not served in
// time). The end goes through explicit stages; the UI thread moves it forward, and the forced end may take
// it over at any stage before the files are written:
//
//   Running ─UI→ Ending ─UI→ FilesWritten ─UI→ Exiting      (the UI thread's end, WinMain)
//   Running, Ending ─forced end→ Forced                       (the forced end ends the process itself)
//
// - Ending: the UI thread stops the engine thread (bounded) and writes the end's files.
// - FilesWritten: the UI thread shuts the subsystems down.
// - Exiting: the process leaves WinMain; from here the static destructors may run.
// - Forced: the forced end stops the engine thread (bounded), waits (bounded) for a write of the files under
//   way, writes what the UI thread's end has not written yet and ends the process with status 0. A UI thread
//   that finds the end forced parks until the process ends, so that it never runs the destructors of what
//   the forced end still uses.
// A forced end that comes once the files are written ends the process at once with the UI thread's exit
// code: there is nothing left to keep.
//
// The end's files are written in steps (System.dat, Already.dat, the temporary saves removed), each once,
// by whichever end gets to it, under the writing of core/system_file_writer.h; no box is ever shown while
// it is held, so the forced end never waits on a player or on a display that has gone.
#pragma once

#include <cstdint>

#include "platform/session_end.h"

namespace shell {

// How long an end waits for the engine thread to stop.
constexpr uint32_t EngineStopWaitMs = 1000;
// How long the forced end waits for a write of the program's files that another thread has under way.
constexpr uint32_t WriteUnderWayWaitMs = 3000;

enum class EndStage : int { Running, Ending, FilesWritten, Exiting, Forced };

// UI thread: moves the end to the stage (Ending from Running, FilesWritten from Ending, Exiting from
// Running or FilesWritten) and records the exit code that a late forced end ends the process with. False
// when the forced end has taken the end over: the caller then calls ParkUntilTheProcessEnds.
[[nodiscard]] bool EnterEndStage(EndStage stage, int exitCode = 0);

// UI thread: waits for good; the forced end ends the process.
[[noreturn]] void ParkUntilTheProcessEnds();

// UI thread, at start-up: starts the engine thread, unless the forced end has begun (false then, and when
// the thread cannot start). The forced end never looks at the thread object while it is being started.
[[nodiscard]] bool StartEngineThread();

// Asks the engine thread to stop (its stop and quit requests, with the sleepers on the game clock woken so
// that a long Wait or a timed effect sees them at once) and waits for it at most EngineStopWaitMs. From the
// UI thread, which owns the thread object; true when the thread has ended.
bool StopEngineThread();

// UI thread, within Ending: writes "System.dat" (asking to retry a failed write, unless
// "FileWriteFalseContinue" is set, the session ends without a display or the forced end has begun; the
// question is asked without the writing held) and "Already.dat", and deletes save slot 0 and the
// checkpoint "savedata.---". Each step once per process.
void WriteEndFiles();

// The forced end installed into the platform layer (platform::InstallForcedEnd) once the persistent files
// have been read: takes the end over (or, once the files are written, ends the process at once) and ends
// the process. Only the end watcher's thread calls it, and since it never returns, only once.
[[noreturn]] void EndWithoutUiThread(platform::ForcedEndReason reason);

}  // namespace shell
