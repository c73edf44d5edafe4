// A fresh temporary folder made the working directory for one test, in which boxes (file errors, folder
// questions) answer themselves instead of waiting for a player.
#pragma once

#include <stdlib.h>

#include "support/temp_folder.h"

class TempWorkFolder : public testsupport::WorkingTempFolder {
 public:
  TempWorkFolder() { setenv("MORV_HEADLESS_BOXES", "1", 1); }
};
