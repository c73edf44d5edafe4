// Dialog 199, "SYSTEM CONFIG": the template and control ids of the start-up configuration dialog, with
// the control texts of the current edition.
#pragma once

#include "platform/dialog.h"

namespace resources {

constexpr int SystemConfigDialogId = 199;

// Control ids (OK and Cancel are platform::IdOk and platform::IdCancel).
constexpr int SystemConfigNormalMode = 1011;        // radio: draw without Direct3D
constexpr int SystemConfigDirect3DMode = 1012;      // radio: Direct3D
constexpr int SystemConfigKeepResolution = 1010;    // check: full screen keeps the desktop resolution
constexpr int SystemConfigVerticalSync = 1014;      // check: wait for the vertical blank
constexpr int SystemConfigDefaults = 1015;          // push button: back to the defaults
constexpr int SystemConfigStartFullScreen = 1016;   // check: start full screen

// The template: 274 × 165 dialog units, its controls in template order.
platform::DialogTemplate SystemConfigDialogTemplate();

}  // namespace resources
