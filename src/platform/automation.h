// The hooks that the engine gives the automation of headless runs.
#pragma once

namespace platform {

// The engine thread calls this with true when it starts waiting for the player (a key wait, selection
// areas, a choice, a message box or a menu) and with false when the wait ends. "wait-input" waits for it.
void SetWaitingForInput(bool waiting);

}  // namespace platform

#include <string>

namespace platform {

// Answers that the automation script prepared with "file NAME" and "menu ID", taken in order by the next
// save-file dialog, popup menu or dialog. False when none is prepared: a headless file dialog then
// cancels and a headless menu is dismissed (ID 0).
bool TakePreparedFileAnswer(std::string& nameUtf8);
bool TakePreparedMenuAnswer(int& commandId);

}  // namespace platform
