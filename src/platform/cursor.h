// Mouse cursors: colour cursors, still or animated, read from ".cur", ".ico" and ".ani" file images in
// memory, and the one cursor shown over the program's windows.
//
// A cursor is shared by handle: whoever holds one (the system record, a window class, the cursor being
// shown) keeps it alive, and it is freed when the last handle goes, on whichever thread that happens. Its
// pictures are decoded once, on the thread that loads it. The SDL cursors made from them are created on
// the UI thread when the cursor is first shown there, and always freed on the UI thread. An animated
// cursor is stepped on the UI thread at its own rates. Without a display (headless runs) nothing is
// drawn, but which cursor is shown is kept all the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/cursor_image.h"

namespace platform {

class Cursor {
 public:
  explicit Cursor(CursorFrames frames);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  const CursorFrames& Frames() const { return frames; }
  bool IsAnimated() const { return !frames.steps.empty(); }
  // A number of its own for the life of the process (the key of its SDL cursors).
  uint64_t Serial() const { return serial; }

 private:
  CursorFrames frames;
  uint64_t serial = 0;
};

// Null is the standard arrow (or "no cursor" where a caller has no default).
using CursorHandle = std::shared_ptr<const Cursor>;

// Decodes a cursor file image: ".ani" when it is a RIFF "ACON" form, else ".cur" or ".ico". Null when
// the data is not a cursor the readers accept. Any thread; nothing is written anywhere.
CursorHandle LoadCursorFromMemory(std::span<const uint8_t> data);

// Shows the cursor over the program's windows (null: the standard arrow); returns the one shown before.
// Any thread: the UI thread makes the change on screen (at once when called there, else at its next
// turn).
CursorHandle SetCursor(CursorHandle cursor);
// The cursor shown now (null: the standard arrow). Any thread.
CursorHandle GetCursor();

// The cursor's display counter: the cursor shows while it is 0 or more (it starts at 0). ShowCursor raises
// it by one (true) or lowers it by one (false) and returns the new value. Any thread: the UI thread shows
// or hides the cursor.
int ShowCursor(bool show);
int CursorDisplayCount();

// The step of an animated cursor that shows elapsedMs after it was set (the steps repeat forever), and
// the milliseconds until the next step begins. A still cursor is at step 0 with no next step (0).
size_t CursorStepAt(const CursorFrames& frames, uint64_t elapsedMs, uint64_t& msToNextStep);

}  // namespace platform
