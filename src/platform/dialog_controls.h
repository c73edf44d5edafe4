// An open dialog's controls and what the player does to them, apart from any window: clicks, keys, the
// close button and the automation's presses become check states, keyboard focus and the messages the
// dialog procedure receives (platform/dialog.h says how). UI thread only. Private to the platform layer
// (and its tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dialog.h"

namespace platform {

struct DialogControlState {
  DialogControl control;
  bool checked = false;  // radio buttons and check boxes
};

struct Dialog {
  Dialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure);

  DialogProcedure procedure = nullptr;
  std::vector<DialogControlState> controls;  // template order
  int focus = -1;         // index of the control with the keyboard focus; -1 none
  void* userData = nullptr;
  bool ended = false;     // EndDialog was called
  intptr_t result = 0;    // its value
  bool changed = true;    // something shown may have changed since the window last drew it
};

// Sends WmInitDialog with the caller's value and gives the keyboard focus to the first control that
// takes it.
void StartDialog(Dialog& dialog, LParam initParam);

// The index of the control with this id that a click can press (a push button, radio button or check
// box); false when there is none.
[[nodiscard]] bool FindPressableControl(const Dialog& dialog, int id, size_t& index);
// A click on the control at index: a check box toggles, a radio button is ticked and the others of its
// run unticked; the control takes the focus and the procedure gets its command. False (nothing done) for
// a control a click does not press.
bool ClickDialogControl(Dialog& dialog, size_t index);
// A key pressed while the dialog has the input (virtual-key code; shift held or not).
void DialogKeyDown(Dialog& dialog, uint8_t virtualKey, bool shift);
// The window's close button: WmClose, which becomes the command IdCancel when the procedure leaves it.
void CloseDialog(Dialog& dialog);
// WmCommand with the id, as a menu or accelerator would send it.
void SendDialogCommand(Dialog& dialog, int id);

// Whether a push button is drawn as the default one: the focused push button, else (no push button
// focused) the template's default push button.
bool IsShownAsDefault(const Dialog& dialog, size_t index);

}  // namespace platform
