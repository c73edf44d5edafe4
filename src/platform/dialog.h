// Modal dialog boxes built from a template, drawn by us in a window of their own.
//
// A template gives the caption, the size and the controls in dialog units (a quarter of the dialog
// font's average character width across, an eighth of its height down) and the controls' texts (UTF-8).
// The controls are push buttons (one of them may be the default), group boxes, auto radio buttons and
// auto check boxes. A dialog procedure receives WmInitDialog (lParam: the caller's value), WmCommand
// (the low word of wParam the control id, the high word BnClicked) and WmClose, as on Windows; it ends
// the dialog with EndDialog. It returns nonzero for a message it handled. A WmClose it leaves alone
// becomes the command IdCancel.
//
// Controls, keys and the mouse behave as Windows' dialog manager makes them: a click on a check box
// toggles it, a click on a radio button ticks it and unticks the radio buttons next to it (the run of
// radio buttons it stands in), and each click then sends WmCommand. Tab and Shift+Tab move the keyboard
// focus from control to control in template order (a run of radio buttons is one stop, at its ticked
// button), the arrow keys move within a run of radio buttons and tick the button they reach, Space presses
// the focused control, Return presses the focused push button or else the default one, Escape sends the
// command IdCancel, and the window's close button sends WmClose.
//
// The dialog runs on the UI thread (a call from another thread waits while the UI thread runs it), before
// or beside any other window, and serves sent and posted messages while it is open like every modal
// loop. It counts as waiting for the player for the automation's "wait-input". The automation's "dialog
// ID" presses a control as a click would and "menu ID" sends the command ID (0: WmClose). Without a
// display (headless runs) no window is made: the dialog takes the automation's presses, and once the
// automation has nothing more to do it is closed as by its close button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace platform {

constexpr uint32_t WmNotify = 0x004E;
constexpr uint32_t WmInitDialog = 0x0110;
// Notification code in the high word of WmCommand's wParam: a button was clicked.
constexpr uint16_t BnClicked = 0;
// Check states.
constexpr unsigned BstUnchecked = 0;
constexpr unsigned BstChecked = 1;

enum class DialogControlKind { DefaultPushButton, PushButton, GroupBox, AutoRadioButton, AutoCheckBox };

// No id: a control that sends no commands (a group box).
constexpr int NoControlId = -1;

struct DialogControl {
  int id = NoControlId;
  DialogControlKind kind = DialogControlKind::PushButton;
  int x = 0;  // dialog units, from the dialog's client area
  int y = 0;
  int width = 0;
  int height = 0;
  std::string textUtf8;
};

struct DialogTemplate {
  std::string captionUtf8;
  int width = 0;  // client size in dialog units
  int height = 0;
  std::vector<DialogControl> controls;  // in template order: drawing, Tab and radio runs follow it
};

struct Dialog;                  // opaque; lives while the dialog runs
using DialogHandle = Dialog*;

using DialogProcedure = intptr_t (*)(DialogHandle dialog, uint32_t message, WParam wParam, LParam lParam);

// Runs the dialog until its procedure ends it; returns the value given to EndDialog, or -1 when the
// dialog could not be shown (no window or font where there is a display). owner may be null.
intptr_t DialogBoxParam(const DialogTemplate& dialogTemplate, WindowHandle owner, DialogProcedure procedure,
                        LParam initParam);

// From the dialog's procedure. EndDialog makes DialogBoxParam return result once the procedure returns.
bool EndDialog(DialogHandle dialog, intptr_t result);
// Ticks (BstChecked) or unticks a radio button or check box; false when the dialog has no such control.
bool CheckDlgButton(DialogHandle dialog, int id, unsigned check);
// BstChecked or BstUnchecked (also for an unknown id).
unsigned IsDlgButtonChecked(DialogHandle dialog, int id);
// A value the procedure keeps with the dialog (null at first).
void SetDialogUserData(DialogHandle dialog, void* data);
void* GetDialogUserData(DialogHandle dialog);

}  // namespace platform
