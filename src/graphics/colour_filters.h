// The software colour filters that filter layers apply to the picture below them.
//
// Each filters a rectangle (left, top, right and bottom edges; right and bottom exclusive, clipped to the
// surface) of the colour plane in place and leaves the fourth byte unchanged. The accelerated renderer uses
// pixel shaders instead; callers do not run these while it is active.
#pragma once

namespace graphics {

class Surface;

// Red, green and blue := floor((6 × G + 3 × R + B) / 10).
void ApplyGreyFilter(Surface* surface, int left, int top, int right, int bottom);
// Red, green and blue := 255 − each.
void ApplyNegativeFilter(Surface* surface, int left, int top, int right, int bottom);
// A luminance Y of the pixel tinted (+0.078512, −0.00868, −0.161252), each channel clamped to 0..1 and
// scaled to 0..255, truncated.
void ApplySepiaFilter(Surface* surface, int left, int top, int right, int bottom);

}  // namespace graphics
