// The engine thread: it runs the game's scripts, again after every return to the title.
#pragma once

#include "core/worker_thread.h"

namespace shell {

// Runs EngineRun, then posts WmDestroy to the frame window so that the program ends; returns EngineRun's
// result.
int EngineThreadMain(core::WorkerThread* self);
// Prepares the game window and renderer, loads the system graphic, and runs "start.mvs" in the title
// loop until no return to the title is asked for. Always 0.
int EngineRun();

extern core::WorkerThread engineThread;

}  // namespace shell
