// The message box drawn in a small SDL window of its own, with its modal loop. UI thread only.
#pragma once

#include <string_view>

#include "platform/window.h"

namespace platform {

// Shows the box until the player (or the automation's "box") answers, serving sent messages and
// dispatching the program's posted messages meanwhile. Returns the answer; the caller reports it.
// False when no window or font could be had (nothing was shown).
[[nodiscard]] bool RunBoxWindow(WindowHandle owner, std::string_view textUtf8, std::string_view captionUtf8,
                                unsigned buttonSet, unsigned flags, int& answer);

}  // namespace platform
