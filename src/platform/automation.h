// The hooks that the engine gives the automation of headless runs.
#pragma once

#include <cstdint>

namespace platform {

// The engine thread calls this with true when it starts waiting for the player (a key wait, selection
// areas, a choice, a message box or a menu) and with false when the wait ends. "wait-input" waits for it.
void SetWaitingForInput(bool waiting);

// What the automation needs from the floors above: "seed N" starts the game's random generator again from
// N. Installed at start-up, before the automation runs; a null seedRandom makes "seed" do nothing.
struct AutomationHooks {
  void (*seedRandom)(uint32_t seed) = nullptr;
};
void InstallAutomationHooks(const AutomationHooks& hooks);

}  // namespace platform

#include <string>

namespace platform {

// Answers that the automation script prepared with "file NAME" and "menu ID", taken in order by the next
// save-file dialog, popup menu or dialog. False when none is prepared: a headless file dialog then
// cancels and a headless menu is dismissed (ID 0).
bool TakePreparedFileAnswer(std::string& nameUtf8);
bool TakePreparedMenuAnswer(int& commandId);

}  // namespace platform
