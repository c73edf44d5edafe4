// The "SYSTEM CONFIG" dialog that start-up shows for "-systemconfig": the player's choice of renderer,
// of keeping the desktop resolution in Direct3D full screen, of waiting for the vertical blank and of
// starting full screen.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace shell {

// The four choices the dialog edits: copies of the stored ones, written back only on OK.
struct SystemConfigChoices {
  int32_t renderMode = 0;  // 0 GDI, 1 Direct3D; another value stays unless a radio button is chosen
  uint8_t keepDesktopResolution = 0;
  uint8_t waitForVerticalSync = 0;
  uint8_t fullScreen = 0;
};

// The dialog procedure of dialog 199; WmInitDialog's lParam is the SystemConfigChoices it edits.
intptr_t SystemConfigDialogProc(platform::DialogHandle dialog, uint32_t message, platform::WParam wParam,
                                platform::LParam lParam);

// Runs dialog 199 over the choices, owned by no window: 1 for OK (the choices then hold the player's),
// 2 for Cancel or the close button, -1 when it could not be shown.
intptr_t ShowSystemConfigDialog(SystemConfigChoices& choices);

// The "SYSTEM CONFIG" dialog before start-up; true when the player chose OK. The four values are
// in/out copies of the stored choices.
bool RunSystemConfigDialog(int32_t& renderMode, uint8_t& keepDesktopResolution, uint8_t& waitForVerticalSync,
                           uint8_t& fullScreen);

}  // namespace shell
