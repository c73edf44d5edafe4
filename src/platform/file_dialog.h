// The save-file dialog: a small modal window of our own with an edit line for the file name and the
// buttons OK and Cancel.
//
// The window is drawn by us and takes text through SDL's text input, so an input method works. An answer
// that the automation script prepared with "file NAME" (platform::TakePreparedFileAnswer) stands for the
// player, before the window opens or while it is open; an empty NAME cancels. In headless runs no window
// is made, and the dialog is cancelled when no answer is prepared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace platform {

// Flags of a request (Win32 values).
constexpr uint32_t OfnOverwritePrompt = 0x00000002;  // ask before an existing file is chosen
constexpr uint32_t OfnHideReadOnly = 0x00000004;     // no read-only choice (ours never has one)
constexpr uint32_t OfnNoChangeDir = 0x00000008;      // the working directory stays (ours never changes it)

struct SaveFileRequest {
  WindowHandle owner = nullptr;  // the window the dialog belongs to, or null
  std::string fileName;          // code-page bytes: the name the edit line starts with; the chosen name
  std::string titleUtf8;         // caption of the dialog
  uint32_t flags = 0;
};

// The dialog's own words (UTF-8), which differ by edition.
struct SaveFileDialogTexts {
  std::string_view fileNameLabel;      // before the edit line
  std::string_view cancelButton;       // the Cancel button's label
  std::string_view overwriteQuestion;  // after the name, in the box that asks before an existing file is chosen
};
// The edition hands its texts over when it is selected (resources::SelectEdition); until then every text
// is empty. `texts` must stay valid while the program runs (a static constant).
void SetSaveFileDialogTexts(const SaveFileDialogTexts* texts);

// Runs the dialog to its end. From a thread other than the UI thread the call waits while the UI thread
// runs it. True when the player chose a name: request.fileName then holds it, as typed (a relative name is
// relative to the working directory). False when cancelled or closed, with request.fileName untouched.
// The game window runs it for MsgSaveFileDialog, with the request's address in wParam.
[[nodiscard]] bool GetSaveFileName(SaveFileRequest& request);

}  // namespace platform
