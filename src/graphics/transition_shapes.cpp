/*
 * Turns each line or shape kind into the lines or strips of the new picture that it reveals.
 * Vertical picks the kinds that work along rows. CopyLine copies one row or column through
 * CopyArea after checking its 64-bit index against the rectangle, so blinds and stripes can step
 * past the edges freely. Wipes only return strips for the caller to copy, while blinds and stripes
 * copy directly; StripePositions gives the sweep order and StripeDue its pacing.
 */
#include "graphics/transition_shapes.h"

#include <algorithm>

namespace graphics {
namespace {

// Kinds 5, 6 (wipes), 9, 10 (blinds) and 13, 14 (stripes) run along y and copy rows; all other
// kinds copy columns.
bool Vertical(int32_t kind) { return kind == 5 || kind == 6 || kind == 9 || kind == 10 || kind == 13 || kind == 14; }

// Copies one column or row of the rectangle (an index in picture coordinates) when it lies inside it.
void CopyLine(const Surface& newPicture, Surface& back, const platform::Rect& rect, bool row, int64_t at) {
  if (row) {
    // The index is tested before narrowing, so stripe lines up to 255 pixels beyond the rectangle
    // are dropped rather than cast.
    if (at < rect.top || at >= rect.bottom) return;
    const int32_t y = static_cast<int32_t>(at);
    CopyArea(newPicture, back, {rect.left, y, rect.right, y + 1});
  } else {
    if (at < rect.left || at >= rect.right) return;
    const int32_t x = static_cast<int32_t>(at);
    CopyArea(newPicture, back, {x, rect.top, x + 1, rect.bottom});
  }
}

int64_t Extent(int32_t kind, const platform::Rect& rect) {
  return Vertical(kind) ? int64_t{rect.bottom} - rect.top : int64_t{rect.right} - rect.left;
}

}  // namespace

int32_t WipeStripCount(int32_t kind, const platform::Rect& rect, int32_t w) {
  const int64_t extent = Extent(kind, rect);
  if (extent <= 0 || w <= 0 || rect.right <= rect.left || rect.bottom <= rect.top) return 0;
  // Ceiling division: an extent of 100 with w 30 gives 4 strips, the last one 10 pixels wide.
  return static_cast<int32_t>((extent + w - 1) / w);
}

platform::Rect WipeStrip(int32_t kind, const platform::Rect& rect, int32_t k, int32_t w) {
  platform::Rect strip = rect;
  // Strip offsets are computed in 64 bits, and only the far edge is cut, so a k past the count
  // gives an inverted, empty strip. Example: kind 3, rect 0..100, w 30, k 3: left 90, right
  // min(120, 100) = 100.
  const int64_t near = int64_t{k} * w, far = int64_t{k + 1} * w;
  switch (kind) {
    case 3: strip.left = static_cast<int32_t>(rect.left + near);
            strip.right = static_cast<int32_t>(std::min<int64_t>(rect.left + far, rect.right)); break;
    case 4: strip.right = static_cast<int32_t>(rect.right - near);
            strip.left = static_cast<int32_t>(std::max<int64_t>(rect.right - far, rect.left)); break;
    case 5: strip.top = static_cast<int32_t>(rect.top + near);
            strip.bottom = static_cast<int32_t>(std::min<int64_t>(rect.top + far, rect.bottom)); break;
    case 6: strip.bottom = static_cast<int32_t>(rect.bottom - near);
            strip.top = static_cast<int32_t>(std::max<int64_t>(rect.bottom - far, rect.top)); break;
    default: return {};
  }
  return strip;
}

void BlindsStep(int32_t kind, const Surface& newPicture, Surface& back, const platform::Rect& rect, int32_t k) {
  const bool row = Vertical(kind);
  const int32_t origin = row ? rect.top : rect.left;
  const int32_t end = row ? rect.bottom : rect.right;
  // Kinds 8 and 10 run the offsets backwards: k 0 gives 0 and k 3 gives 13. Over k 0..15 each
  // offset comes once, so every line gets copied.
  const int32_t offset = (kind == 7 || kind == 9) ? k : (16 - k) % 16;
  for (int64_t at = int64_t{origin} + offset; at < end; at += 16) CopyLine(newPicture, back, rect, row, at);
}

std::vector<int32_t> StripePositions(int32_t kind, const platform::Rect& rect) {
  std::vector<int32_t> positions;
  if (rect.right <= rect.left || rect.bottom <= rect.top) return positions;
  switch (kind) {
    // The sweep runs 256 pixels past the far edge so that the trailing lines, which lag up to 255
    // pixels behind p, still reach it; across all positions each line of the rectangle is copied
    // exactly once. Example: width 32 gives positions 0, 16, ..., 272.
    case 11: for (int64_t p = rect.left; p < int64_t{rect.right} + 256; p += 16) positions.push_back(static_cast<int32_t>(p)); break;
    case 12: for (int64_t p = int64_t{rect.right} - 1; p >= int64_t{rect.left} - 256; p -= 16) positions.push_back(static_cast<int32_t>(p)); break;
    case 13: for (int64_t p = rect.top; p < int64_t{rect.bottom} + 256; p += 16) positions.push_back(static_cast<int32_t>(p)); break;
    case 14: for (int64_t p = int64_t{rect.bottom} - 1; p >= int64_t{rect.top} - 256; p -= 16) positions.push_back(static_cast<int32_t>(p)); break;
    default: break;
  }
  return positions;
}

void StripesStep(int32_t kind, const Surface& newPicture, Surface& back, const platform::Rect& rect, int32_t p) {
  const bool row = Vertical(kind);
  // Kinds 11 and 13 trail their lines behind a forward sweep; 12 and 14 lead them ahead of a
  // backward one.
  const int64_t direction = (kind == 11 || kind == 13) ? -17 : 17;
  for (int64_t j = 0; j < 16; ++j) CopyLine(newPicture, back, rect, row, p + direction * j);
}

uint64_t StripeDue(int32_t kind, const platform::Rect& rect, int32_t p, uint32_t ms) {
  int64_t done = 0, span = 1;
  switch (kind) {
    // done is the distance swept from the first position and span is the whole sweep.
    case 11: done = int64_t{p} - rect.left; span = int64_t{rect.right} - rect.left + 256; break;
    case 12: done = int64_t{rect.right} - 1 - p; span = int64_t{rect.right} - rect.left + 255; break;
    case 13: done = int64_t{p} - rect.top; span = int64_t{rect.bottom} - rect.top + 256; break;
    case 14: done = int64_t{rect.bottom} - 1 - p; span = int64_t{rect.bottom} - rect.top + 255; break;
    default: return 0;
  }
  // The first position, and any kind without a span, is due at once.
  if (span <= 0 || done <= 0) return 0;
  // The 64-bit product cannot overflow. Example: kind 11, rect 0..32, ms 1000, p 16: 1000 × 16 /
  // 288 = 55.
  return static_cast<uint64_t>(ms) * static_cast<uint64_t>(done) / static_cast<uint64_t>(span);
}

}  // namespace graphics
