// The UI thread's side of the shown cursor: stepping animated cursors and freeing SDL cursors. Private to
// the platform layer.
#pragma once

#include "platform/ui_state.h"

namespace platform {

// UI thread, every turn: frees the SDL cursors of cursors released on other threads, and puts on screen
// a cursor set from another thread or the step of an animated cursor that is due.
void PumpCursor();
// When the shown animated cursor next changes step; false when no change is due (or nothing is drawn).
bool CursorDeadline(UiClock::time_point& when);
// UI thread, before SDL's video stops: forgets the shown cursor and frees every SDL cursor.
void ShutdownCursors();

}  // namespace platform
