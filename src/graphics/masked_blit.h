// Blits faded into the destination through a mask surface, and the coverage pass that darkens a picture
// wherever a surface would be drawn.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace graphics {

class Surface;

// old pixel o towards new pixel n by mask pixel m: m = 0x00FFFFFF gives n, m = 0 gives o, otherwise each
// channel o + floor((n - o) * m / 256) with the fourth byte 0.
uint32_t LerpByMask(uint32_t oldPixel, uint32_t newPixel, uint32_t maskPixel);

// As BlitSurfaceEx for the Opaque, Alpha (one pixel at a time) and ColourKey kinds, but each result is
// faded into the destination by LerpByMask with the mask's colour pixel at the destination position. The
// mask must cover the destination's size; otherwise, and for other kinds, nothing is drawn.
void BlitSurfaceMasked(Surface* dest, int dx, int dy, const Surface* source, int sx, int sy, int right, int bottom,
                       int transparency, const Surface* mask);

// Darkens the destination by the source's coverage: Opaque by the transparency's weight, Alpha by the
// alpha plane's weights, ColourKey to black under every non-key pixel; other kinds: nothing.
void DrawCoverage(Surface* dest, int dx, int dy, const Surface* source, int sx, int sy, int right, int bottom,
                  int transparency);
void DrawCoverageClipped(Surface* dest, int x, int y, const Surface* source, int sx, int sy, int right, int bottom,
                         const platform::Rect& clip, int transparency);

}  // namespace graphics
