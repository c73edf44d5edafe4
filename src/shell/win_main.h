// The program's start-up, message loop and shutdown on the UI thread.
#pragma once

namespace shell {

// Returns the quit code of the message loop, or 0 when start-up was refused.
int WinMain(int argc, char** argv);

}  // namespace shell
