// Rectangles of the picture and the truncation of layer positions to pixels.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/saturate.h"
#include "platform/window.h"

namespace graphics {

// A double truncated toward zero, saturated to the 32-bit range; not-a-number gives 0. Layer positions are
// doubles; drawing truncates them this way.
inline int32_t TruncateToInt(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// a + b saturated to the 32-bit range.
inline int32_t AddSaturated(int64_t a, int64_t b) {
  return platform::SaturateToInt32(a + b);
}

// Empty when right <= left or bottom <= top.
inline bool IsEmptyRect(const platform::Rect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// The smallest rectangle holding both (an empty one adds nothing).
inline platform::Rect UnionRect(const platform::Rect& a, const platform::Rect& b) {
  if (IsEmptyRect(a)) return b;
  if (IsEmptyRect(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The part both share; empty when they do not meet.
inline platform::Rect IntersectRect(const platform::Rect& a, const platform::Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace graphics
