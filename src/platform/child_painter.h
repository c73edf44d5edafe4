// Child windows that draw themselves into their parent's picture (the edit control): every picture
// presented to a window carries its visible children drawn over it, so what the player sees, the picture
// shown after a repaint and the automation's snapshot agree. Private to the platform layer.
#pragma once

#include "platform/font.h"
#include "platform/window.h"

namespace platform {

class ChildPainter {
 public:
  virtual ~ChildPainter() = default;
  // Draws the child into the parent's picture, its client area at `area` (parent client coordinates),
  // clipped to that area and to the picture. Called on the thread that presents (the frame thread) or on
  // the UI thread; the painter guards its own state.
  virtual void Paint(const PixelTarget& picture, const Rect& area) = 0;
};

// The child's look has changed: its top-level window's last picture is presented again with the children
// drawn anew (nothing when that window has presented nothing yet). UI thread.
void ChildPictureChanged(WindowHandle child);
// The same for a top-level window whose children changed (a child was hidden or destroyed).
void PresentChildrenAgain(WindowHandle topLevel);

}  // namespace platform
