// Carrying out the automation script on the UI thread, and what it prepares for boxes, menus and file
// dialogs. Private to the platform layer.
#pragma once

#include <string_view>
#include <vector>

#include "platform/automation_script.h"
#include "platform/ui_state.h"

namespace platform {

// Reads and checks the script named by MORV_AUTOMATION (none: nothing to do). A script that cannot be
// read or parsed is reported and ends the process with status 3.
void StartAutomationFromEnvironment();
// Runs these commands from now on, replacing any script.
void StartAutomation(std::vector<AutomationCommand> commands);
void StopAutomation();
// True while commands are left.
bool AutomationRunning();

// Carries out commands until one has to wait or has injected input. UI thread, when nothing is queued.
void StepAutomation();
// When the running command's wait (or a held key's repeat) next needs a look; false when none.
bool AutomationDeadline(UiClock::time_point& when);

// The answer prepared by "box ANSWER" for a box of the button set (flags & MbButtonMask). An answer that
// is not one of the box's buttons is a script error (reported, status 3).
bool TakePreparedBoxAnswer(unsigned buttonSet, int& answer);
// The box or menu open now has its answer from the automation (prepared, or the default of a headless
// box): "wait-input" and "clock step" no longer count it as waiting for the player.
void MarkAnsweredByAutomation();
// The program itself has ended the wait for the player under way (a load chosen from the popup menu ends
// the key wait the menu was opened over): "wait-input" and "clock step" no longer count it as waiting,
// although the engine thread has yet to leave it.
void MarkInputWaitEnded();
// A message box, dialog or menu counts as the engine waiting for input while it is open. One that the
// automation has answered before it opens (answered) is marked so as it begins: "wait-input" sees it
// begin but never takes it for a wait that is still to be answered.
void BeginBoxInputWait(bool answered = false);
void EndBoxInputWait();
// Counts as waiting for the player while alive: a box, dialog or menu that is open.
class BoxInputWaitScope {
 public:
  explicit BoxInputWaitScope(bool answered = false) { BeginBoxInputWait(answered); }
  ~BoxInputWaitScope() { EndBoxInputWait(); }
  BoxInputWaitScope(const BoxInputWaitScope&) = delete;
  BoxInputWaitScope& operator=(const BoxInputWaitScope&) = delete;

  // The player has answered and the box, still open, waits for the player again.
  void Renew() {
    EndBoxInputWait();
    BeginBoxInputWait();
  }
};
// The next control press that "dialog ID" prepared, with its script line (for the error when the open
// dialog has no such control); false when none is prepared.
bool TakePreparedDialogPress(int& controlId, int& line);

// "automation: error at line N: REASON" / "automation: timeout at line N" on stderr, then exit status 3.
[[noreturn]] void FailAutomation(int line, std::string_view reason);
[[noreturn]] void FailAutomationTimeout(int line);

}  // namespace platform
