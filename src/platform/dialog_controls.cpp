/*
 * Keeps the state of a dialog's controls and turns clicks, keys and close requests into messages
 * to the dialog procedure. Every message goes through Send, which also sets the dialog's changed
 * flag. Command packs a control id with BnClicked into WmCommand. Keyboard focus is an index into
 * the controls, negative when no control holds it. Tab stops, radio runs and the shown default
 * button are worked out afresh from template order on each call rather than stored. StartDialog
 * must run before anything else: it sends WmInitDialog and then puts the focus on the first Tab
 * stop, unless the procedure has already ended the dialog.
 */
#include "platform/dialog_controls.h"

#include "platform/message_box.h"

namespace platform {
namespace {

// Windows virtual-key codes for the keys handled here.
constexpr uint8_t VkTab = 0x09;
constexpr uint8_t VkSpace = 0x20;
constexpr uint8_t VkLeft = 0x25;
constexpr uint8_t VkUp = 0x26;
constexpr uint8_t VkRight = 0x27;
constexpr uint8_t VkDown = 0x28;

DialogControlKind KindAt(const Dialog& dialog, size_t index) { return dialog.controls[index].control.kind; }

bool IsPushButton(DialogControlKind kind) {
  return kind == DialogControlKind::PushButton || kind == DialogControlKind::DefaultPushButton;
}

bool IsPressable(DialogControlKind kind) { return kind != DialogControlKind::GroupBox; }

// The dialog is marked changed before the procedure runs, since any message may alter what is
// drawn.
intptr_t Send(Dialog& dialog, uint32_t message, WParam wParam, LParam lParam) {
  dialog.changed = true;
  return dialog.procedure(&dialog, message, wParam, lParam);
}

void Command(Dialog& dialog, int id) {
  // The id is cut to its low 16 bits, and the high word carries BnClicked, which is 0.
  Send(dialog, WmCommand, (static_cast<WParam>(BnClicked) << 16) | static_cast<uint16_t>(id), 0);
}

// The run of adjacent radio buttons that holds index: [begin, end).
void RadioRun(const Dialog& dialog, size_t index, size_t& begin, size_t& end) {
  // Starting from a radio button, the run grows both ways: for controls radio, radio, check box,
  // radio, index 1 gives [0, 2) and index 3 gives [3, 4).
  begin = index;
  end = index + 1;
  while (begin > 0 && KindAt(dialog, begin - 1) == DialogControlKind::AutoRadioButton) --begin;
  while (end < dialog.controls.size() && KindAt(dialog, end) == DialogControlKind::AutoRadioButton) ++end;
}

// The control that Tab moves to in the stop that begins at index: a radio run's ticked button, else its
// first.
size_t StopTarget(const Dialog& dialog, size_t index) {
  // If several buttons of the run are ticked (CheckDlgButton allows that), the first ticked one is
  // taken.
  if (KindAt(dialog, index) != DialogControlKind::AutoRadioButton) return index;
  size_t begin = 0;
  size_t end = 0;
  RadioRun(dialog, index, begin, end);
  for (size_t i = begin; i < end; ++i)
    if (dialog.controls[i].checked) return i;
  return begin;
}

// The first control of each Tab stop, in order.
std::vector<size_t> TabStops(const Dialog& dialog) {
  std::vector<size_t> stops;
  for (size_t i = 0; i < dialog.controls.size(); ++i) {
    const DialogControlKind kind = KindAt(dialog, i);
    if (!IsPressable(kind)) continue;
    // A radio button right after another belongs to the same stop, so only the first of each run
    // is listed; group boxes are never stops.
    if (kind == DialogControlKind::AutoRadioButton && i > 0 && KindAt(dialog, i - 1) == kind) continue;
    stops.push_back(i);
  }
  return stops;
}

void MoveTab(Dialog& dialog, bool backwards) {
  const std::vector<size_t> stops = TabStops(dialog);
  if (stops.empty()) return;
  // The stop that holds the focus (a radio run's stop holds all its buttons).
  size_t current = stops.size();
  for (size_t k = 0; k < stops.size() && dialog.focus >= 0; ++k) {
    size_t begin = stops[k];
    size_t end = begin + 1;
    // begin is passed by value as the index before RadioRun overwrites it with the run's bounds.
    if (KindAt(dialog, begin) == DialogControlKind::AutoRadioButton) RadioRun(dialog, begin, begin, end);
    if (static_cast<size_t>(dialog.focus) >= begin && static_cast<size_t>(dialog.focus) < end) current = k;
  }
  size_t next = 0;
  if (current == stops.size()) {
    // With no current stop, Tab goes to the first stop and Shift+Tab to the last.
    next = backwards ? stops.size() - 1 : 0;
  } else {
    // This wraps around: with three stops, Shift+Tab from stop 0 gives (0 + 3 - 1) % 3 = 2.
    next = backwards ? (current + stops.size() - 1) % stops.size() : (current + 1) % stops.size();
  }
  dialog.focus = static_cast<int>(StopTarget(dialog, stops[next]));
  dialog.changed = true;
}

// Arrow keys inside a run of radio buttons: the neighbouring button (round the run) is clicked.
void MoveInRadioRun(Dialog& dialog, bool backwards) {
  if (dialog.focus < 0 || KindAt(dialog, static_cast<size_t>(dialog.focus)) != DialogControlKind::AutoRadioButton)
    return;
  size_t begin = 0;
  size_t end = 0;
  RadioRun(dialog, static_cast<size_t>(dialog.focus), begin, end);
  const size_t count = end - begin;
  const size_t at = static_cast<size_t>(dialog.focus) - begin;
  // The neighbour is clicked, not just focused, so it becomes ticked and WmCommand is sent. In a
  // run of 3 with the focus on the last button, Right gives (2 + 1) % 3 = 0.
  ClickDialogControl(dialog, begin + (backwards ? (at + count - 1) % count : (at + 1) % count));
}

void PressReturn(Dialog& dialog) {
  // A focused push button takes Return. Otherwise the first DefaultPushButton in template order
  // does, and with none, IdOk is sent without any control being clicked.
  if (dialog.focus >= 0 && IsPushButton(KindAt(dialog, static_cast<size_t>(dialog.focus)))) {
    ClickDialogControl(dialog, static_cast<size_t>(dialog.focus));
    return;
  }
  for (size_t i = 0; i < dialog.controls.size(); ++i) {
    if (KindAt(dialog, i) != DialogControlKind::DefaultPushButton) continue;
    ClickDialogControl(dialog, i);
    return;
  }
  Command(dialog, IdOk);
}

}  // namespace

Dialog::Dialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure) : procedure(procedure) {
  // Every control starts unticked; the procedure may tick some during WmInitDialog.
  for (const DialogControl& control : dialogTemplate.controls) controls.push_back(DialogControlState{control, false});
}

void StartDialog(Dialog& dialog, LParam initParam) {
  Send(dialog, WmInitDialog, 0, initParam);
  const std::vector<size_t> stops = TabStops(dialog);
  // The focus is placed after WmInitDialog so that a first-stop radio run lands on the button the
  // procedure ticked.
  if (!stops.empty() && !dialog.ended) dialog.focus = static_cast<int>(StopTarget(dialog, stops.front()));
}

bool FindPressableControl(const Dialog& dialog, int id, size_t& index) {
  // NoControlId marks controls that send no commands and never matches a press; the first
  // pressable control with the id is taken.
  if (id == NoControlId) return false;
  for (size_t i = 0; i < dialog.controls.size(); ++i) {
    if (dialog.controls[i].control.id != id || !IsPressable(KindAt(dialog, i))) continue;
    index = i;
    return true;
  }
  return false;
}

bool ClickDialogControl(Dialog& dialog, size_t index) {
  if (index >= dialog.controls.size() || !IsPressable(KindAt(dialog, index))) return false;
  DialogControlState& state = dialog.controls[index];
  // A check box flips, a radio button ticks itself and clears the rest of its run, and push
  // buttons keep no state.
  if (state.control.kind == DialogControlKind::AutoCheckBox) state.checked = !state.checked;
  if (state.control.kind == DialogControlKind::AutoRadioButton) {
    size_t begin = 0;
    size_t end = 0;
    RadioRun(dialog, index, begin, end);
    for (size_t i = begin; i < end; ++i) dialog.controls[i].checked = i == index;
  }
  // The focus moves to the clicked control before the command, so it is already there when the
  // procedure runs.
  dialog.focus = static_cast<int>(index);
  Command(dialog, state.control.id);
  return true;
}

void DialogKeyDown(Dialog& dialog, uint8_t virtualKey, bool shift) {
  switch (virtualKey) {
    case VkTab: MoveTab(dialog, shift); return;
    case VkLeft:
    case VkUp: MoveInRadioRun(dialog, true); return;
    case VkRight:
    case VkDown: MoveInRadioRun(dialog, false); return;
    case VkSpace:
      if (dialog.focus >= 0) ClickDialogControl(dialog, static_cast<size_t>(dialog.focus));
      return;
    case VkReturn: PressReturn(dialog); return;
    case VkEscape: Command(dialog, IdCancel); return;
    default: return;
  }
}

void CloseDialog(Dialog& dialog) {
  // A procedure that returns 0 for WmClose leaves it unhandled, and it becomes IdCancel unless the
  // procedure ended the dialog while handling it.
  if (Send(dialog, WmClose, 0, 0) == 0 && !dialog.ended) Command(dialog, IdCancel);
}

void SendDialogCommand(Dialog& dialog, int id) { Command(dialog, id); }

bool IsShownAsDefault(const Dialog& dialog, size_t index) {
  if (index >= dialog.controls.size() || !IsPushButton(KindAt(dialog, index))) return false;
  // While a push button has the focus, it alone shows as default; otherwise the DefaultPushButton
  // does.
  if (dialog.focus >= 0 && IsPushButton(KindAt(dialog, static_cast<size_t>(dialog.focus))))
    return static_cast<size_t>(dialog.focus) == index;
  return KindAt(dialog, index) == DialogControlKind::DefaultPushButton;
}

bool EndDialog(DialogHandle dialog, intptr_t result) {
  if (dialog == nullptr) return false;
  // Repeated calls are allowed, and the last result given is the one returned.
  dialog->ended = true;
  dialog->result = result;
  return true;
}

bool CheckDlgButton(DialogHandle dialog, int id, unsigned check) {
  if (dialog == nullptr || id == NoControlId) return false;
  for (DialogControlState& state : dialog->controls) {
    if (state.control.id != id) continue;
    const DialogControlKind kind = state.control.kind;
    if (kind != DialogControlKind::AutoCheckBox && kind != DialogControlKind::AutoRadioButton) return false;
    // Any value other than BstChecked unticks. Radio neighbours are left alone and no WmCommand is
    // sent.
    state.checked = check == BstChecked;
    dialog->changed = true;
    return true;
  }
  return false;
}

unsigned IsDlgButtonChecked(DialogHandle dialog, int id) {
  if (dialog == nullptr || id == NoControlId) return BstUnchecked;
  for (const DialogControlState& state : dialog->controls)
    if (state.control.id == id) return state.checked ? BstChecked : BstUnchecked;
  return BstUnchecked;
}

void SetDialogUserData(DialogHandle dialog, void* data) {
  if (dialog != nullptr) dialog->userData = data;
}

void* GetDialogUserData(DialogHandle dialog) { return dialog != nullptr ? dialog->userData : nullptr; }

}  // namespace platform
