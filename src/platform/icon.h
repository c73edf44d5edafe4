// Window icons: the picture the desktop shows for a window (its title bar, the task list), set on a
// window with WmSetIcon as its big or small icon, or given by its class.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace platform {

struct Icon {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows packed, top row first
};

// wParam of WmSetIcon: which of the window's two icons the lParam (a const Icon*, null for none) replaces.
constexpr WParam IconSmall = 0;
constexpr WParam IconBig = 1;

// The window's icon of that kind as WmSetIcon left it (a window starts with its class's icon as its big
// icon); null for none or when the window is gone. Icons are never freed: whoever makes one keeps it for
// the life of the process. Any thread.
const Icon* GetWindowIcon(WindowHandle window, WParam kind);
// UI thread: what DefWindowProc does with WmSetIcon. Makes the icon (null: none) the window's big or small
// icon and shows it; returns the one it replaces (as an LResult), 0 for another kind or a window that is
// gone.
LResult SetWindowIcon(WindowHandle window, WParam kind, const Icon* icon);

}  // namespace platform
