// Clipping of a blit's rectangles and the view of its source rows (private to the blit units).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace graphics {

class Surface;

// A blit after clipping: width × height pixels from (sx, sy) of the source to (dx, dy) of the destination.
struct BlitArea {
  int dx = 0;
  int dy = 0;
  int sx = 0;
  int sy = 0;
  int width = 0;
  int height = 0;
};

// Clips in the blitter's order: negative destination origins move the source, negative source origins move
// the destination, the edges are cut to the source and then to the destination. False when nothing is left
// or either surface has no colour plane.
bool ClipBlit(const Surface& dest, const Surface& source, int dx, int dy, int sx, int sy, int right, int bottom,
              BlitArea& area);

// Cuts the destination rectangle (x, y, x + right - sx, y + bottom - sy) to the clip rectangle and moves the
// source rectangle by the same amounts. False when nothing is left.
bool ClipToRect(int& x, int& y, int& sx, int& sy, int& right, int& bottom, const platform::Rect& clip);

// The source colour rows of a clipped blit. When the source is the destination, the rectangle is copied
// first, so that the blit reads the picture as it was before it started.
class SourceRows {
 public:
  SourceRows(const Surface& source, const Surface& dest, const BlitArea& area);
  // Row r (0..height-1) of the rectangle, starting at its left column.
  const uint32_t* Row(int r) const;

 private:
  const Surface& source;
  BlitArea area;
  std::vector<uint32_t> copy;
};

// Low 24 bits of the bottom-left pixel of the source's colour plane: the colour key.
uint32_t ColourKeyOf(const Surface& source);

// Transparency limited to 0..256: beyond 256 every blend weight is already 255.
inline uint32_t ClampTransparency(int transparency) {
  return transparency < 0 ? 0u : transparency > 256 ? 256u : static_cast<uint32_t>(transparency);
}

}  // namespace graphics
