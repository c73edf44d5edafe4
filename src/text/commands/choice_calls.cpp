#include "text/commands/choice_calls.h"

namespace text {

// Filled by the transitions (GameWindow::RunTransition over the whole window).
void RunTransition(int32_t, int32_t) {}

}  // namespace text
