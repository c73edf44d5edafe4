// The last steps of every end of the game, whichever way it comes: the engine thread stopped, then the
// persistent files written and the temporary saves removed, once. The UI thread runs them after its loop;
// the platform's end watcher runs them when the UI thread cannot (the X connection broke inside one of its
// calls) or does not in time (a termination signal not served), and then ends the process.
#pragma once

#include <cstdint>

#include "platform/session_end.h"

namespace shell {

// How long an end waits for the engine thread to stop.
constexpr uint32_t EngineStopWaitMs = 1000;

// Asks the engine thread to stop (its stop and quit requests, with the sleepers on the game clock woken so
// that a long Wait or a timed effect sees them at once) and waits for it at most EngineStopWaitMs. From the
// UI thread, which owns the thread object; true when the thread has ended.
bool StopEngineThread();

// Writes "System.dat" (asking to retry a failed write, unless "FileWriteFalseContinue" is set or the session
// is ending) and "Already.dat", and deletes save slot 0 and the checkpoint "savedata.---". Once per process:
// a second caller waits until the first has done it (or, when the first is the forced end, until the
// process ends).
void WriteEndFiles();

// The forced end installed into the platform layer (platform::InstallForcedEnd) once the persistent files
// have been read: stops the engine thread (without touching the thread object the UI thread owns), writes
// the files as WriteEndFiles does and ends the process with status 0.
[[noreturn]] void EndWithoutUiThread(platform::ForcedEndReason reason);

}  // namespace shell
