/*
 * Runs the SYSTEM CONFIG dialog over a copy of four settings. RunSystemConfigDialog copies the
 * caller's values into SystemConfigChoices, and ShowSystemConfigDialog passes their address as the
 * init parameter. The procedure keeps that address as the dialog's user data, ticks the controls
 * from it, and on OK reads the controls back. Only end code 1 makes RunSystemConfigDialog copy the
 * choices out.
 */
#include "shell/system_config_dialog.h"

#include "platform/message_box.h"
#include "resources/system_config_dialog.h"

namespace shell {
namespace {

using namespace resources;

void Check(platform::DialogHandle dialog, int id, bool on) {
  (void)platform::CheckDlgButton(dialog, id, on ? platform::BstChecked : platform::BstUnchecked);
}

bool IsChecked(platform::DialogHandle dialog, int id) {
  return platform::IsDlgButtonChecked(dialog, id) == platform::BstChecked;
}

// The choices as the controls show them now: the render mode only when a radio button is ticked.
void ReadControls(platform::DialogHandle dialog, SystemConfigChoices& choices) {
  // If both radio buttons were ticked, the Direct3D line runs last, so renderMode ends as 1.
  if (IsChecked(dialog, SystemConfigNormalMode)) choices.renderMode = 0;
  if (IsChecked(dialog, SystemConfigDirect3DMode)) choices.renderMode = 1;
  choices.keepDesktopResolution = IsChecked(dialog, SystemConfigKeepResolution) ? 1 : 0;
  choices.waitForVerticalSync = IsChecked(dialog, SystemConfigVerticalSync) ? 1 : 0;
  choices.fullScreen = IsChecked(dialog, SystemConfigStartFullScreen) ? 1 : 0;
}

}  // namespace

intptr_t SystemConfigDialogProc(platform::DialogHandle dialog, uint32_t message, platform::WParam wParam,
                                platform::LParam lParam) {
  // Read on every message; it stays null until WmInitDialog has stored the pointer, so WmNotify
  // tests it before use.
  auto* choices = static_cast<SystemConfigChoices*>(platform::GetDialogUserData(dialog));
  switch (message) {
    case platform::WmInitDialog:
      // The pointer is ShowSystemConfigDialog's argument, which lives until DialogBoxParam
      // returns.
      choices = reinterpret_cast<SystemConfigChoices*>(lParam);
      platform::SetDialogUserData(dialog, choices);
      // A render mode other than 0 or 1 leaves both radio buttons as the template has them.
      if (choices->renderMode == 0 || choices->renderMode == 1) {
        Check(dialog, SystemConfigNormalMode, choices->renderMode == 0);
        Check(dialog, SystemConfigDirect3DMode, choices->renderMode == 1);
      }
      Check(dialog, SystemConfigKeepResolution, choices->keepDesktopResolution != 0);
      Check(dialog, SystemConfigVerticalSync, choices->waitForVerticalSync != 0);
      Check(dialog, SystemConfigStartFullScreen, choices->fullScreen != 0);
      return 1;
    case platform::WmNotify:
      // Any notification while GDI is ticked writes render mode 0 at once, before OK. A direct
      // caller of ShowSystemConfigDialog may therefore see 0 even after Cancel, whereas
      // RunSystemConfigDialog copies nothing back in that case.
      if (choices != nullptr && IsChecked(dialog, SystemConfigNormalMode)) choices->renderMode = 0;
      return 0;
    case platform::WmCommand:
      // The low 16 bits of wParam hold the id of the control or command.
      switch (static_cast<int>(wParam & 0xFFFF)) {
        case platform::IdOk:
          ReadControls(dialog, *choices);
          platform::EndDialog(dialog, 1);
          return 1;
        case platform::IdCancel:
          // End code 2 is shared by Cancel and the close button, so both leave the caller's values
          // as they were.
          platform::EndDialog(dialog, 2);
          return 1;
        case SystemConfigDefaults:
          // Back to GDI drawing without the Direct3D options; starting full screen is left as it is.
          Check(dialog, SystemConfigNormalMode, true);
          Check(dialog, SystemConfigDirect3DMode, false);
          Check(dialog, SystemConfigKeepResolution, false);
          Check(dialog, SystemConfigVerticalSync, false);
          return 1;
        default:
          return 0;
      }
    case platform::WmClose:
      platform::EndDialog(dialog, 2);
      return 1;
    default:
      return 0;
  }
}

intptr_t ShowSystemConfigDialog(SystemConfigChoices& choices) {
  return platform::DialogBoxParam(SystemConfigDialogTemplate(), nullptr, &SystemConfigDialogProc,
                                  reinterpret_cast<platform::LParam>(&choices));
}

bool RunSystemConfigDialog(int32_t& renderMode, uint8_t& keepDesktopResolution, uint8_t& waitForVerticalSync,
                           uint8_t& fullScreen) {
  SystemConfigChoices choices{renderMode, keepDesktopResolution, waitForVerticalSync, fullScreen};
  // Both -1 (the dialog was not shown) and 2 leave the four references untouched.
  if (ShowSystemConfigDialog(choices) != 1) return false;
  renderMode = choices.renderMode;
  keepDesktopResolution = choices.keepDesktopResolution;
  waitForVerticalSync = choices.waitForVerticalSync;
  fullScreen = choices.fullScreen;
  return true;
}

}  // namespace shell
