// Calls from the choice engine into the parts of the program that are built after it. Each is a plain,
// named function that its own part fills in when it lands; the choice engine does not change.
#pragma once

#include <cstdint>

namespace text {

// Shows the picture through a transition of that kind over the whole window, taking `ms` milliseconds (-1:
// the kind's default time), and lets the picture run again at its end (GameWindow::RunTransition). Filled
// by the transitions; until then nothing runs and the picture appears when the choice lets it run.
void RunTransition(int32_t kind, int32_t ms);

}  // namespace text
