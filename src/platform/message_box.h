// Modal message boxes, drawn by us in a small window of their own.
//
// Callable from any thread: a box asked for on another thread is shown by the UI thread while the caller
// waits. While a box is open the UI thread keeps serving sent messages. Every box is also reported on
// standard error as "box: CAPTION | TEXT | ANSWER". In headless runs (SDL's dummy video driver) the box is
// answered by the automation script, or by the default answer that neither retries nor ends the program.
#pragma once

#include <string_view>

#include "platform/window.h"

namespace platform {

// Button sets (Win32 values).
constexpr unsigned MbOk = 0x0;
constexpr unsigned MbOkCancel = 0x1;
constexpr unsigned MbAbortRetryIgnore = 0x2;
constexpr unsigned MbYesNoCancel = 0x3;
constexpr unsigned MbYesNo = 0x4;
constexpr unsigned MbRetryCancel = 0x5;
constexpr unsigned MbButtonMask = 0xF;
// Icons.
constexpr unsigned MbIconError = 0x10;
constexpr unsigned MbIconQuestion = 0x20;
constexpr unsigned MbIconWarning = 0x30;
constexpr unsigned MbIconInformation = 0x40;
// Placement.
constexpr unsigned MbSetForeground = 0x10000;
constexpr unsigned MbDefaultDesktopOnly = 0x20000;
constexpr unsigned MbTopmost = 0x40000;

// Results (Win32 values).
constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdAbort = 3;
constexpr int IdRetry = 4;
constexpr int IdIgnore = 5;
constexpr int IdYes = 6;
constexpr int IdNo = 7;

// Shows a modal box and returns the button chosen. Text and caption are UTF-8; "\n" breaks lines.
// A box closed without a choice answers as its Cancel-like button (Cancel, Ignore, No, or OK).
int MessageBox(WindowHandle owner, std::string_view textUtf8, std::string_view captionUtf8, unsigned flags);

}  // namespace platform
