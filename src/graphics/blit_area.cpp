/*
 * Clips a blit's rectangles to both surfaces and gives the blit its source rows. Clipping runs in
 * 64-bit arithmetic so that large offsets cannot overflow while edges are moved. ClipBlit yields
 * the BlitArea that SourceRows is then built from and read row by row. ClipToRect cuts a
 * destination rectangle to a clip rectangle before that.
 */
#include "graphics/blit_area.h"

#include <algorithm>

#include "graphics/surface.h"
#include "platform/saturate.h"

namespace graphics {

bool ClipBlit(const Surface& dest, const Surface& source, int dx, int dy, int sx, int sy, int right, int bottom,
              BlitArea& area) {
  if (!dest.HasColourPlane() || !source.HasColourPlane()) return false;
  int64_t x = dx, y = dy, u = sx, v = sy, r = right, b = bottom;
  // Each negative origin shifts the other rectangle by the same amount: dx = -3, sx = 2 gives x =
  // 0, u = 5, dropping the three columns that would land left of the destination.
  if (x < 0) {
    u -= x;
    x = 0;
  }
  if (y < 0) {
    v -= y;
    y = 0;
  }
  if (u < 0) {
    x -= u;
    u = 0;
  }
  if (v < 0) {
    y -= v;
    v = 0;
  }
  r = std::min<int64_t>(r, source.Width());
  b = std::min<int64_t>(b, source.Height());
  // Cuts the right edge to what remains of the destination: width 100, x = 90, u = 0, r = 40
  // becomes r = 10.
  if (x + (r - u) > dest.Width()) r = dest.Width() - x + u;
  if (y + (b - v) > dest.Height()) b = dest.Height() - y + v;
  // Also catches right ≤ sx and source rectangles that lie wholly outside the source.
  if (r - u <= 0 || b - v <= 0) return false;
  area = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(u), static_cast<int>(v),
          static_cast<int>(r - u), static_cast<int>(b - v)};
  return true;
}

bool ClipToRect(int& x, int& y, int& sx, int& sy, int& right, int& bottom, const platform::Rect& clip) {
  int64_t left = x, top = y, u = sx, v = sy;
  int64_t r = right, b = bottom;
  int64_t destRight = left + (r - u), destBottom = top + (b - v);
  if (left < clip.left) {
    u += clip.left - left;
    left = clip.left;
  }
  if (top < clip.top) {
    v += clip.top - top;
    top = clip.top;
  }
  if (destRight > clip.right) r -= destRight - clip.right;
  if (destBottom > clip.bottom) b -= destBottom - clip.bottom;
  if (r - u <= 0 || b - v <= 0) return false;
  x = platform::SaturateToInt32(left);
  y = platform::SaturateToInt32(top);
  sx = platform::SaturateToInt32(u);
  sy = platform::SaturateToInt32(v);
  right = platform::SaturateToInt32(r);
  bottom = platform::SaturateToInt32(b);
  return true;
}

SourceRows::SourceRows(const Surface& source, const Surface& dest, const BlitArea& area)
    : source(source), area(area) {
  if (&source != &dest) return;
  copy.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
  for (int r = 0; r < area.height; ++r)
    std::copy_n(source.Row(area.sy + r) + area.sx, area.width, copy.data() + static_cast<size_t>(r) * area.width);
}

const uint32_t* SourceRows::Row(int r) const {
  // A non-empty copy means source and destination are one surface; its rows are packed at a stride
  // of area.width.
  if (!copy.empty()) return copy.data() + static_cast<size_t>(r) * area.width;
  return source.Row(area.sy + r) + area.sx;
}

uint32_t ColourKeyOf(const Surface& source) {
  const uint32_t* bottomRow = source.Row(source.Height() - 1);
  // Gives key 0 when the surface returns no bottom row.
  return bottomRow == nullptr ? 0 : bottomRow[0] & 0x00FFFFFFu;
}

}  // namespace graphics
