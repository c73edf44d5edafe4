// The standard edit control, stood in by our own: a one-line text field of the class "EDIT", a child of a
// game window, that draws its text straight into the parent's picture (no background of its own, so the
// picture shows through) and therefore appears in every picture presented to the parent and in snapshots.
//
// The class exists without registration. Its windows take:
// - typed text as character messages (WmChar, code-page bytes; a double-byte character as lead then trail
//   byte, which SDL's text input delivers, so an input method works), and the editing keys as WmKeyDown:
//   Backspace, Delete, Left/Up, Right/Down, Home and End, Shift extending the selection (edit_text.h).
//   A character that would make the text wider than the control is refused, as a field without automatic
//   scrolling does;
// - the left button: a press places the caret at the nearest character boundary (Shift extends the
//   selection) and takes the focus; moving with the button held extends the selection;
// - WmSetFocus / WmKillFocus: the caret (a steady line in the text colour) shows while it has the focus,
//   and an input method's composition shows at the caret; with a display the input method's window is put
//   there too.
// Its text is drawn in the colour and font it was given, the selection's run over an opaque background.
//
// Messages (Win32 numbers; where Win32 passes buffers, this control takes the forms below):
//   WmSetText        lParam: const std::string* (code-page bytes); caret and selection to the start; 1
//   WmGetText        lParam: std::string* that receives the whole text; result its length in bytes
//   WmGetTextLength  result: the length in bytes
//   WmSetFont        wParam: const FontSpec* (copied)
//   EmGetSel         wParam, lParam: uint32_t* for the selection's start and end, or null; result start in
//                    the low word, end in the high word (each capped at 0xFFFF)
//   EmSetSel         wParam start, lParam end (-1 start: no selection; an end past the text: its end)
//   EmSetColours     (this control's own) wParam the text colour, lParam the selection's background, both
//                    0x00BBGGRR
// All run on the UI thread; other threads reach them through SendMessage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/font.h"
#include "platform/window.h"

namespace platform {

constexpr const char* EditClassName = "EDIT";

constexpr uint32_t WmSetText = 0x000C;
constexpr uint32_t WmGetText = 0x000D;
constexpr uint32_t WmGetTextLength = 0x000E;
constexpr uint32_t WmSetFont = 0x0030;
constexpr uint32_t EmGetSel = 0x00B0;
constexpr uint32_t EmSetSel = 0x00B1;
constexpr uint32_t EmSetColours = 0x0400 + 0x7E0;

// The class of the control; CreateWindow takes it for EditClassName when no class of that name is
// registered.
WindowClass EditWindowClass();

// The control's whole text in one read (its length is that of the text read). False when the window is
// gone. Any thread.
[[nodiscard]] bool GetWindowText(WindowHandle window, std::string& text);
// Replaces the control's text. False when the window is gone. Any thread.
bool SetWindowText(WindowHandle window, std::string_view text);

}  // namespace platform
