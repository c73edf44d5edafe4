// How a surface is drawn onto another one, and the filter-layer markers.
#pragma once

#include <cstdint>

namespace graphics {

// The values are stored in save files and compared by scripts' commands; keep them.
enum class SurfaceKind : int32_t {
  Empty = 0,              // no pixels; draws nothing
  Opaque = 1,             // plain copy, or a constant blend by the transparency
  Alpha = 2,              // blend through the alpha plane and the transparency
  ColourKey = 3,          // copy of every pixel whose colour differs from the bottom-left pixel's
  Add = 4,                // saturated addition, gated by the alpha plane
  Sub = 5,                // dest + source - 255 clamped at 0, gated by the alpha plane
  FilterSepia = 10001,    // filter layer: sepia over what lies below it
  FilterGreyscale = 10002,
  FilterNegative = 10003,
  FilterNone = 10004,     // filter layer without effect
};

// True for the kinds that mark a filter layer; such a surface holds no pixels and is never blitted.
constexpr bool IsFilterKind(SurfaceKind kind) {
  return kind == SurfaceKind::FilterSepia || kind == SurfaceKind::FilterGreyscale ||
         kind == SurfaceKind::FilterNegative || kind == SurfaceKind::FilterNone;
}

}  // namespace graphics
