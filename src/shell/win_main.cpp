#include "shell/win_main.h"

namespace shell {

int WinMain(int argc, char** argv) { return 0; }

}  // namespace shell
