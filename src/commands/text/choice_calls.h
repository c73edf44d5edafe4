// Calls from the choice engine into the transitions, a plain, named function.
#pragma once

#include <cstdint>

namespace text {

// Shows the picture through a transition of that kind over the whole window, taking `ms` milliseconds (-1:
// the kind's default time), and lets the picture run again at its end (GameWindow::RunTransition).
void RunTransition(int32_t kind, int32_t ms);

}  // namespace text
