// Start and end of the platform layer, and the few facts about the run that the engine asks for.
#pragma once

namespace platform {

// On the main thread, before anything else of the platform layer: starts SDL (video and events; the
// dummy driver in headless runs), marks the calling thread as the UI thread, and reads the automation
// script named by MORV_AUTOMATION. False when SDL cannot start.
[[nodiscard]] bool InitPlatform();
void ShutdownPlatform();

// True when there is no real display (SDL's dummy driver, or MORV_HEADLESS_BOXES for tools).
bool IsHeadless();

// Ends the process at once with the exit code, without running static destructors (for Abort in a
// file-error box, for threads that could not be stopped in time, and for the end of a session that the UI
// thread cannot carry out). Any thread.
[[noreturn]] void ExitProcessNow(int exitCode);

}  // namespace platform
