// The software blitter: drawing one surface onto another by the source's kind.
//
// Source rectangles are given as sx, sy and the exclusive edges right and bottom (columns sx..right-1,
// rows sy..bottom-1). Out-of-range rectangles are clipped; empty ones, absent planes and other kinds draw
// nothing. A surface may be blitted onto itself: the source is read as it was before the blit.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace graphics {

class Surface;

// The two rules of the Alpha blend. Packed (the default) runs every pixel through the formula and blends
// the fourth byte like a channel; PerPixel keeps the destination where the weight word is 0x00FFFFFF,
// copies the source whole where it is 0, and writes 0 into the fourth byte. Process-wide.
enum class AlphaBlendRule { Packed, PerPixel };
void SetAlphaBlendRule(AlphaBlendRule rule);
AlphaBlendRule CurrentAlphaBlendRule();

// A layer's transmittance (0 opaque to 1000 invisible) as the blitter's transparency: trunc(t * 0.255).
constexpr int TransparencyFromTransmittance(int transmittance) { return transmittance * 51 / 200; }

// Draws the source rectangle at (dx, dy) by the source's kind; transparency 0 (opaque) to 255 (values
// outside are taken as the nearest of 0 and 256, which is fully see-through). True only when the plain
// copy was used (Opaque at transparency 0).
bool BlitSurfaceEx(Surface* dest, int dx, int dy, const Surface* source, int sx, int sy, int right, int bottom,
                   int transparency);
// BlitSurfaceEx at transparency 0.
bool BlitSurface(Surface* dest, int dx, int dy, const Surface* source, int sx, int sy, int right, int bottom);
// The destination rectangle (x, y, x + right - sx, y + bottom - sy) is cut to the clip rectangle, the source
// rectangle moved by the same amounts, then BlitSurfaceEx.
void BlitSurfaceClipped(Surface* dest, int x, int y, const Surface* source, int sx, int sy, int right, int bottom,
                        const platform::Rect& clip, int transparency);

}  // namespace graphics
