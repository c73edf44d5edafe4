/*
 * Computes the steps of the moving transitions and draws them into pictures.back from the old and
 * new pictures. These cover soft wipes, shuffled tiles, quarter slides, split wipes, slide-outs
 * and shakes. Callers get a count or a position list for a kind, then call the matching step or
 * geometry function per step index. Coordinates are worked out in 64 bits and narrowed through
 * Clamp32 or MakeRect, so they saturate instead of wrapping.
 */
#include "graphics/transition_moves.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace graphics {
namespace {

constexpr platform::Rect Anywhere{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

int32_t Clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

platform::Rect MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return {Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)};
}

// Kinds 16 and 18 lead each run with the ramp, and their edge moves from the right edge leftwards.
// Kinds 15 and 17 lead with new pixels, and their run start grows with k.
bool RampFirst(int32_t kind) { return kind == 16 || kind == 18; }

// The first pixel of row y's run at step k (edge position P).
int64_t RunStart(int32_t kind, const platform::Rect& rect, int32_t y, int32_t k, int32_t b, int64_t position) {
  switch (kind) {
    // The run shifts one pixel per row, counted from the top for 15 and 16 and from the bottom for
    // 17 and 18, which slants the edge. With left 0, top 0 and b 8, step 1 starts row 0 at −255.
    case 15: return int64_t{rect.left} - b - 255 + int64_t{k} * b - (y - rect.top);
    case 17: return int64_t{rect.left} - b - 255 + int64_t{k} * b - (rect.bottom - 1 - y);
    case 16: return position + (y - rect.top);
    default: return position + (rect.bottom - 1 - y);
  }
}

// The four quarters of the rectangle: top-left, top-right, bottom-left, bottom-right.
struct Quarters {
  platform::Rect tl, tr, bl, br;
  int32_t hw, hh;
};
// hw and hh are the halves rounded down. With an odd width of 5, the quarters span left to left +
// 4, and the last column lies in none of them.
Quarters QuartersOf(const platform::Rect& rect) {
  const int32_t hw = static_cast<int32_t>((int64_t{rect.right} - rect.left) / 2);
  const int32_t hh = static_cast<int32_t>((int64_t{rect.bottom} - rect.top) / 2);
  const int32_t cx = rect.left + hw, cy = rect.top + hh;
  return {{rect.left, rect.top, cx, cy}, {cx, rect.top, cx + hw, cy}, {rect.left, cy, cx, cy + hh},
          {cx, cy, cx + hw, cy + hh}, hw, hh};
}

}  // namespace

// Entry k is step k's edge: right − k × b for the ramp-first kinds, else left − 255 + k × b up to
// right + bottom. Rect 0, 0, 100, 50 with b 10 gives −255 to 145, 41 entries.
std::vector<int32_t> SoftWipePositions(int32_t kind, const platform::Rect& rect, int32_t b) {
  std::vector<int32_t> positions;
  if (b <= 0 || rect.right <= rect.left || rect.bottom <= rect.top) return positions;
  if (RampFirst(kind)) {
    for (int64_t p = rect.right; p >= int64_t{rect.left} - rect.bottom - 256; p -= b) positions.push_back(Clamp32(p));
  } else {
    for (int64_t p = int64_t{rect.left} - 255; p < int64_t{rect.right} + rect.bottom; p += b) positions.push_back(Clamp32(p));
  }
  return positions;
}

void SoftWipeStep(int32_t kind, const TransitionPictures& pictures, const platform::Rect& rect, int32_t k, int32_t b) {
  const platform::Rect r = ClipToSurface(ClipToSurface(ClipToSurface(rect, pictures.back), pictures.oldPicture),
                                         pictures.newPicture);
  if (r.right <= r.left || r.bottom <= r.top || b <= 0) return;
  // This matches SoftWipePositions' entry k. For kinds 15 and 17, RunStart works from k directly,
  // b behind that entry.
  const int64_t position = RampFirst(kind) ? int64_t{rect.right} - int64_t{k} * b : 0;
  const int64_t length = int64_t{b} + 255;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const int64_t start = RunStart(kind, rect, y, k, b, position);
    const int64_t from = std::max<int64_t>(start, r.left), to = std::min<int64_t>(start + length, r.right);
    const uint32_t* o = pictures.oldPicture.Row(y);
    const uint32_t* n = pictures.newPicture.Row(y);
    uint32_t* d = pictures.back.Row(y);
    for (int64_t x = from; x < to; ++x) {
      const int64_t j = x - start;  // 0 .. b + 254
      if (RampFirst(kind)) {
        // A ramp from old to new (weight of the old n = 255 down to 1), then b pixels of new.
        d[x] = j < 255 ? BlendPixel(n[x], o[x], static_cast<uint32_t>(255 - j)) : n[x];
      } else {
        // b pixels of new (n above 255), then a ramp from new to old.
        const int64_t weight = length - j;
        d[x] = weight > 255 ? n[x] : BlendPixel(o[x], n[x], static_cast<uint32_t>(weight));
      }
    }
  }
}

// The time at which an edge position is due: ms scaled by the distance travelled over the whole
// travel. Kind 15 over 0, 0, 100, 50 at position 145 gives 1000 × 400 / 405 = 987. No progress
// gives 0.
uint64_t SoftWipeDue(int32_t kind, const platform::Rect& rect, int32_t position, uint32_t ms) {
  int64_t done = 0, span = 1;
  if (RampFirst(kind)) {
    done = int64_t{rect.right} - position;
    span = int64_t{rect.right} + rect.bottom - rect.left + 256;
  } else {
    done = int64_t{position} - rect.left + 255;
    span = int64_t{rect.right} + rect.bottom - rect.left + 255;
  }
  if (done <= 0 || span <= 0) return 0;
  return static_cast<uint64_t>(ms) * static_cast<uint64_t>(done) / static_cast<uint64_t>(span);
}

int32_t TileColumns(const platform::Rect& rect, int32_t side) {
  if (side <= 0 || rect.right <= rect.left) return 0;
  return static_cast<int32_t>((int64_t{rect.right} - rect.left + side - 1) / side);
}

int32_t TileCount(const platform::Rect& rect, int32_t side) {
  if (side <= 0 || rect.bottom <= rect.top) return 0;
  const int64_t rows = (int64_t{rect.bottom} - rect.top + side - 1) / side;
  // Columns and rows are rounded up, so 100 × 50 with side 32 gives 4 × 2 = 8 tiles.
  return static_cast<int32_t>(TileColumns(rect, side) * rows);
}

std::vector<int32_t> ShuffledTileOrder(int32_t count, int (*draw)()) {
  std::vector<int32_t> order(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
  // Each index is swapped with draw() % count, so draw must return non-negative values. A count of
  // 0 or less gives an empty order without calling draw.
  for (int32_t i = 0; i < count; ++i) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(draw() % count)]);
  return order;
}

platform::Rect TileSquare(const platform::Rect& rect, int32_t side, int32_t tile) {
  const int32_t columns = TileColumns(rect, side);
  if (columns <= 0) return {};
  // Tiles are numbered row by row. With left 10, top 0, side 32 and 4 columns, tile 5 is 42, 32,
  // 74, 64. Squares in the last column or row can reach past the rectangle.
  const int64_t x = rect.left + int64_t{tile % columns} * side, y = rect.top + int64_t{tile / columns} * side;
  return MakeRect(x, y, x + side, y + side);
}

void QuarterSlideStep(int32_t kind, const TransitionPictures& p, const platform::Rect& rect, int32_t i, int32_t sx,
                      int32_t sy) {
  // At step i each old quarter is copied offset by i × sx or i × sy, clipped to its own quarter.
  // The new picture's areas by the centre lines are copied afterwards, so they cover the old where
  // both land.
  const Quarters q = QuartersOf(rect);
  const int64_t dx = int64_t{i} * sx, dy = int64_t{i} * sy;
  const int32_t cx = q.tl.right, cy = q.tl.bottom;
  const int32_t mdx = Clamp32(dx), mdy = Clamp32(dy);
  if (kind == 21) {
    CopyShifted(p.oldPicture, p.back, q.tl, 0, -mdy, q.tl);
    CopyShifted(p.oldPicture, p.back, q.tr, mdx, 0, q.tr);
    CopyShifted(p.oldPicture, p.back, q.bl, -mdx, 0, q.bl);
    CopyShifted(p.oldPicture, p.back, q.br, 0, mdy, q.br);
    CopyArea(p.newPicture, p.back, MakeRect(q.tl.left, cy - dy - sy, q.tl.right, cy - dy));
    CopyArea(p.newPicture, p.back, MakeRect(cx, q.tr.top, std::min<int64_t>(cx + dx + sx, q.tr.right), q.tr.bottom));
    CopyArea(p.newPicture, p.back, MakeRect(std::max<int64_t>(cx - dx, q.bl.left), q.bl.top, cx, q.bl.bottom));
    CopyArea(p.newPicture, p.back, MakeRect(q.br.left, cy, q.br.right, std::min<int64_t>(cy + dy + sy, q.br.bottom)));
  } else {
    CopyShifted(p.oldPicture, p.back, q.tl, -mdx, 0, q.tl);
    CopyShifted(p.oldPicture, p.back, q.tr, 0, -mdy, q.tr);
    CopyShifted(p.oldPicture, p.back, q.bl, 0, mdy, q.bl);
    CopyShifted(p.oldPicture, p.back, q.br, mdx, 0, q.br);
    CopyArea(p.newPicture, p.back, MakeRect(std::max<int64_t>(cx - dx - sx, q.tl.left), q.tl.top, cx - dx, q.tl.bottom));
    CopyArea(p.newPicture, p.back, MakeRect(q.tr.left, std::max<int64_t>(cy - dy - sy, q.tr.top), q.tr.right, cy));
    CopyArea(p.newPicture, p.back, MakeRect(q.bl.left, cy, q.bl.right, std::min<int64_t>(cy + dy + sy, q.bl.bottom)));
    CopyArea(p.newPicture, p.back, MakeRect(cx, q.br.top, std::min<int64_t>(cx + dx, q.br.right), q.br.bottom));
  }
}

int32_t SplitWipeCount(int32_t kind, const platform::Rect& rect, int32_t b) {
  if (b <= 0 || rect.right <= rect.left || rect.bottom <= rect.top) return 0;
  const Quarters q = QuartersOf(rect);
  switch (kind) {
    // The count is rounded down. Width 100 with b 30 gives 3 steps, whose strips cover 0 to 90,
    // leaving the last 10 pixels in no step.
    case 23: case 24: return static_cast<int32_t>((int64_t{rect.right} - rect.left) / b);
    case 25: case 26: return static_cast<int32_t>((int64_t{rect.bottom} - rect.top) / b);
    case 27: return q.hw / b;
    case 28: return q.hh / b;
    default: return 0;
  }
}

std::array<platform::Rect, 2> SplitWipeStrips(int32_t kind, const platform::Rect& rect, int32_t k, int32_t b) {
  const Quarters q = QuartersOf(rect);
  const int32_t cx = q.tl.right, cy = q.tl.bottom;
  // Step k's strips lie between k × b and (k + 1) × b, measured from an edge, or for 27 and 28
  // outward from the centre line. Kinds 23 to 26 run the two halves from opposite edges; other
  // kinds give empty rectangles.
  const int64_t near = int64_t{k} * b, far = int64_t{k + 1} * b;
  const auto columnsFromLeft = [&](int32_t top, int32_t bottom) { return MakeRect(rect.left + near, top, rect.left + far, bottom); };
  const auto columnsFromRight = [&](int32_t top, int32_t bottom) { return MakeRect(rect.right - far, top, rect.right - near, bottom); };
  const auto rowsFromTop = [&](int32_t left, int32_t right) { return MakeRect(left, rect.top + near, right, rect.top + far); };
  const auto rowsFromBottom = [&](int32_t left, int32_t right) { return MakeRect(left, rect.bottom - far, right, rect.bottom - near); };
  switch (kind) {
    case 23: return {columnsFromLeft(rect.top, cy), columnsFromRight(cy, rect.bottom)};
    case 24: return {columnsFromRight(rect.top, cy), columnsFromLeft(cy, rect.bottom)};
    case 25: return {rowsFromTop(rect.left, cx), rowsFromBottom(cx, rect.right)};
    case 26: return {rowsFromBottom(rect.left, cx), rowsFromTop(cx, rect.right)};
    case 27: return {MakeRect(cx - far, rect.top, cx - near, rect.bottom), MakeRect(cx + near, rect.top, cx + far, rect.bottom)};
    case 28: return {MakeRect(rect.left, cy - far, rect.right, cy - near), MakeRect(rect.left, cy + near, rect.right, cy + far)};
    default: return {};
  }
}

int32_t SlideDistance(int32_t kind, const platform::Rect& rect) {
  const int64_t extent = (kind == 29 || kind == 30) ? int64_t{rect.right} - rect.left : int64_t{rect.bottom} - rect.top;
  return extent > 0 ? Clamp32(extent) : 0;
}

void SlideOutStep(int32_t kind, const TransitionPictures& p, const platform::Rect& rect, int32_t d) {
  // The new picture goes down first, then the old one is copied over it shifted by d (−d
  // horizontally for 29, +d for 30, −d vertically for 31, +d for 32).
  CopyArea(p.newPicture, p.back, rect);
  const int32_t dx = kind == 29 ? -d : kind == 30 ? d : 0;
  const int32_t dy = kind == 31 ? -d : kind == 32 ? d : 0;
  CopyShifted(p.oldPicture, p.back, rect, dx, dy, Anywhere);
}

int32_t EffectStepCount(int32_t kind) { return kind >= 1 && kind <= 4 ? 4 : kind == 5 || kind == 6 ? 12 : 0; }

Displacement EffectDisplacement(int32_t kind, int32_t step, int32_t a) {
  const int32_t sign = step % 2 == 0 ? 1 : -1;
  switch (kind) {
    case 1: return {0, sign * a};
    case 2: return {sign * a, 0};
    case 3: return {sign * a, -sign * a};
    case 4: return {-sign * a, -sign * a};
    default: break;
  }
  // Kind 5 halves both amplitudes (a 8 gives large 4 and small 2), while kind 6 and any kind other
  // than 1 to 5 use a and a / 2. Entry 8 for kind 5 with a 8 is (−4, 2).
  const int32_t big = kind == 5 ? a / 2 : a;
  const int32_t small = kind == 5 ? a / 4 : a / 2;
  // The twelve jitter displacements in order, in units of the large (A) and small (B) amplitude.
  static constexpr struct { int8_t dx, dy; bool smallX, smallY; } table[12] = {
      {-1, -1, false, false}, {1, -1, false, false}, {-1, 1, false, false}, {1, 1, false, false},
      {-1, -1, true, true},   {1, 1, false, false},  {1, -1, false, false}, {-1, -1, false, false},
      {-1, 1, false, true},   {0, -1, false, false}, {-1, 1, true, false},  {1, -1, false, false}};
  if (step < 0 || step >= 12) return {0, 0};
  const auto& entry = table[step];
  return {entry.dx * (entry.smallX ? small : big), entry.dy * (entry.smallY ? small : big)};
}

void ShakeStep(const Surface& still, Surface& back, Displacement offset) {
  back.Fill(0);
  CopyShifted(still, back, {0, 0, still.Width(), still.Height()}, offset.dx, offset.dy, Anywhere);
}

}  // namespace graphics
