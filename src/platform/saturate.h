// Narrowing 64-bit intermediate results (sums and products of 32-bit coordinates, sizes and script numbers)
// back to the 32-bit integers that rectangles, cursors, font sizes and script variables hold.
#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

// The value saturated to the 32-bit range: INT32_MIN below it, INT32_MAX above it, itself inside it.
constexpr int32_t SaturateToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace platform
