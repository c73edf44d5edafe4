#include "graphics/stretch_blit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/surface.h"

namespace graphics {
namespace {

// One source index and the length of its overlap with a destination pixel, both along one axis. Lengths are
// in units of 1/destination-size of a source pixel, so a destination pixel's overlaps add up to the source
// size.
constexpr int MaxStretchSpan = 1 << 24;

struct Tap {
  int source = 0;
  int64_t weight = 0;
};

// For each visible destination index the source indices it covers, as [begin, end) into taps.
struct AxisTaps {
  std::vector<Tap> taps;
  std::vector<size_t> begin;  // one entry per visible destination index, and the end
};

// Destination index i covers the source span [i * srcSize, (i + 1) * srcSize) in units of 1/destSize,
// counted from srcStart; source index k covers [k * destSize, (k + 1) * destSize). Parts of the span
// outside the source go to its edge pixels. Taps are made for destination indices first..first+count-1.
AxisTaps MakeTaps(int64_t srcStart, int64_t srcSize, int64_t destSize, int64_t srcLimit, int64_t first,
                  int64_t count) {
  AxisTaps axis;
  axis.begin.reserve(static_cast<size_t>(count) + 1);
  int64_t kMin = -srcStart, kMax = srcLimit - 1 - srcStart;  // k inside the source
  for (int64_t i = first; i < first + count; ++i) {
    axis.begin.push_back(axis.taps.size());
    int64_t from = i * srcSize, to = (i + 1) * srcSize;
    int64_t before = std::min(to, kMin * destSize) - from;
    if (before > 0) axis.taps.push_back({0, before});
    int64_t after = to - std::max(from, (kMax + 1) * destSize);
    int64_t kLow = std::max(from / destSize, kMin);
    int64_t kHigh = std::min((to - 1) / destSize, kMax);
    for (int64_t k = kLow; k <= kHigh; ++k) {
      int64_t overlap = std::min(to, (k + 1) * destSize) - std::max(from, k * destSize);
      if (overlap > 0) axis.taps.push_back({static_cast<int>(srcStart + k), overlap});
    }
    if (after > 0) axis.taps.push_back({static_cast<int>(srcLimit - 1), after});
  }
  axis.begin.push_back(axis.taps.size());
  return axis;
}

}  // namespace

bool StretchBlitSurface(Surface* dest, int dx, int dy, int dw, int dh, const Surface* source, int sx, int sy, int sw,
                        int sh) {
  if (dest == nullptr || source == nullptr) return false;
  if (sw < sx || sh < sy) return false;
  if (source->Kind() != SurfaceKind::Opaque || !source->HasColourPlane() || !dest->HasColourPlane()) return false;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
  // Keeps 255 × sw × sh, the largest weighted sum, inside 64 bits.
  if (sw > MaxStretchSpan || sh > MaxStretchSpan) return false;
  // The visible part of the destination rectangle.
  int64_t left = std::max<int64_t>(dx, 0), top = std::max<int64_t>(dy, 0);
  int64_t right = std::min<int64_t>(int64_t{dx} + dw, dest->Width());
  int64_t bottom = std::min<int64_t>(int64_t{dy} + dh, dest->Height());
  if (left >= right || top >= bottom) return true;

  int64_t columnCount = right - left, rowCount = bottom - top;
  AxisTaps columns = MakeTaps(sx, sw, dw, source->Width(), left - dx, columnCount);
  AxisTaps rows = MakeTaps(sy, sh, dh, source->Height(), top - dy, rowCount);

  // Horizontal pass over every source row the visible rows need, into per-channel sums (scaled by sw);
  // everything is read before the destination is written, so a surface may be stretched onto itself.
  int rowLow = source->Height(), rowHigh = -1;
  for (size_t t = rows.begin.front(); t < rows.begin.back(); ++t) {
    rowLow = std::min(rowLow, rows.taps[t].source);
    rowHigh = std::max(rowHigh, rows.taps[t].source);
  }
  size_t spanRows = static_cast<size_t>(rowHigh - rowLow + 1);
  std::vector<uint64_t> sums(spanRows * static_cast<size_t>(columnCount) * 3);
  for (size_t r = 0; r < spanRows; ++r) {
    const uint32_t* line = source->Row(rowLow + static_cast<int>(r));
    uint64_t* out = sums.data() + r * static_cast<size_t>(columnCount) * 3;
    for (int64_t c = 0; c < columnCount; ++c) {
      uint64_t red = 0, green = 0, blue = 0;
      for (size_t t = columns.begin[c]; t < columns.begin[c + 1]; ++t) {
        uint32_t pixel = line[columns.taps[t].source];
        uint64_t w = static_cast<uint64_t>(columns.taps[t].weight);
        red += ((pixel >> 16) & 0xFF) * w;
        green += ((pixel >> 8) & 0xFF) * w;
        blue += (pixel & 0xFF) * w;
      }
      out[c * 3] = red;
      out[c * 3 + 1] = green;
      out[c * 3 + 2] = blue;
    }
  }

  // Vertical pass: the total weight of a destination pixel is sw × sh.
  uint64_t total = static_cast<uint64_t>(sw) * static_cast<uint64_t>(sh);
  std::vector<uint64_t> acc(static_cast<size_t>(columnCount) * 3);
  for (int64_t r = 0; r < rowCount; ++r) {
    std::fill(acc.begin(), acc.end(), 0);
    for (size_t t = rows.begin[r]; t < rows.begin[r + 1]; ++t) {
      const uint64_t* in = sums.data() + static_cast<size_t>(rows.taps[t].source - rowLow) * columnCount * 3;
      uint64_t w = static_cast<uint64_t>(rows.taps[t].weight);
      for (size_t i = 0; i < acc.size(); ++i) acc[i] += in[i] * w;
    }
    uint32_t* line = dest->Row(static_cast<int>(top + r)) + left;
    for (int64_t c = 0; c < columnCount; ++c) {
      uint32_t red = static_cast<uint32_t>((acc[c * 3] + total / 2) / total);
      uint32_t green = static_cast<uint32_t>((acc[c * 3 + 1] + total / 2) / total);
      uint32_t blue = static_cast<uint32_t>((acc[c * 3 + 2] + total / 2) / total);
      line[c] = (red << 16) | (green << 8) | blue;
    }
  }
  return true;
}

}  // namespace graphics
