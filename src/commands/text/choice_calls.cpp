/*
 * Forwards a transition request to the game window and discards its result.
 */
#include "commands/text/choice_calls.h"

#include "window/game_window.h"

namespace text {

void RunTransition(int32_t kind, int32_t ms) { (void)window::gameWindow.RunTransition(kind, ms, nullptr); }

}  // namespace text
