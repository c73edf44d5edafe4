// The modal loop of a dialog: its window or none, the program's messages, and the automation's presses.
#include "platform/dialog.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/automation.h"
#include "platform/automation_runner.h"
#include "platform/dialog_controls.h"
#include "platform/dialog_window.h"
#include "platform/message_box.h"
#include "platform/modal_event_scope.h"
#include "platform/platform.h"
#include "platform/session_end.h"
#include "platform/ui_pump.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

// A press or a command that the automation prepared; false when none is.
bool TakeAutomationAction(Dialog& dialog) {
  int id = 0;
  int line = 0;
  if (TakePreparedDialogPress(id, line)) {
    size_t index = 0;
    if (!FindPressableControl(dialog, id, index))
      FailAutomation(line, "the dialog has no control " + std::to_string(id) + " to press");
    ClickDialogControl(dialog, index);
    return true;
  }
  int command = 0;
  if (TakePreparedMenuAnswer(command)) {
    if (command == 0) {
      CloseDialog(dialog);
    } else {
      SendDialogCommand(dialog, command);
    }
    return true;
  }
  return false;
}

intptr_t RunDialog(const DialogTemplate& dialogTemplate, WindowHandle owner, DialogProcedure procedure,
                   LParam initParam) {
  Dialog dialog(dialogTemplate, procedure);
  std::unique_ptr<DialogWindow> window;
  if (!IsHeadless() && !SessionEnding()) {
    window = std::make_unique<DialogWindow>(dialog);
    if (!window->Open(dialogTemplate, owner)) return -1;
  }
  BoxInputWaitScope wait;
  // While the window is up, its events come to it and the rest of the program takes no input.
  std::optional<ModalEventScope> scope;
  if (window != nullptr)
    scope.emplace(window->OwnWindow(), [&window](const SDL_Event& event) { window->Handle(event); });
  StartDialog(dialog, initParam);
  while (!dialog.ended) {
    Message message;
    while (!dialog.ended && PeekMessage(message)) DispatchMessage(message);
    if (dialog.ended) break;
    if (SessionEnding() || (window != nullptr && window->Destroyed())) {
      // The session ends, or another program destroyed the dialog's window: the dialog closes as by its
      // close button, and ends whatever its procedure does.
      CloseDialog(dialog);
      if (!dialog.ended) (void)EndDialog(&dialog, IdCancel);
      continue;
    }
    if (TakeAutomationAction(dialog)) {
      if (!dialog.ended) wait.Renew();
      continue;
    }
    if (window == nullptr && !AutomationRunning()) {
      // Nobody is left to answer a dialog without a window: it closes as by its close button.
      CloseDialog(dialog);
      continue;
    }
    if (window != nullptr) window->PaintIfChanged();
    WaitForUiWork(10);
  }
  return dialog.result;
}

}  // namespace

intptr_t DialogBoxParam(const DialogTemplate& dialogTemplate, WindowHandle owner, DialogProcedure procedure,
                        LParam initParam) {
  if (procedure == nullptr) return -1;
  if (IsUiThread()) return RunDialog(dialogTemplate, owner, procedure, initParam);
  LResult result = -1;
  if (!SendTaskToUi([&] { return static_cast<LResult>(RunDialog(dialogTemplate, owner, procedure, initParam)); },
                    result))
    return -1;
  return result;
}

}  // namespace platform
