// The geometry of the line and shape transitions: which pixels of the new picture each step of a kind
// copies into the back surface, and how the old picture moves. Pure functions over surfaces and
// rectangles (picture coordinates, right and bottom exclusive); the framework (window/) paces them.
// Rectangles are clipped to the surfaces, so an empty or inverted rectangle copies nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/surface.h"
#include "graphics/transition_pixels.h"
#include "platform/window.h"

namespace graphics {

// Straight wipes (kinds 3 left to right, 4 right to left, 5 top to bottom, 6 bottom to top) in strips of
// w pixels: the number of strips over the rectangle (0 when it is empty) and strip k, cut at the
// rectangle's edge.
int32_t WipeStripCount(int32_t kind, const platform::Rect& rect, int32_t w);
platform::Rect WipeStrip(int32_t kind, const platform::Rect& rect, int32_t k, int32_t w);

// Blinds (kinds 7, 8 columns; 9, 10 rows): step k (0..15) copies the one-pixel lines at offset k (7, 9) or
// -k (8, 10) of every 16-pixel band counted from the rectangle's left or top.
void BlindsStep(int32_t kind, const Surface& newPicture, Surface& back, const platform::Rect& rect, int32_t k);

// Staggered stripes (kinds 11 to 14): the sweep positions p of the steps in order, and the step at p, which
// copies the 16 lines p - 17j (11, 13) or p + 17j (12, 14), j = 0..15, that lie inside the rectangle.
std::vector<int32_t> StripePositions(int32_t kind, const platform::Rect& rect);
void StripesStep(int32_t kind, const Surface& newPicture, Surface& back, const platform::Rect& rect, int32_t p);
// The due time of the stripe step at p when paced by the total time ms.
uint64_t StripeDue(int32_t kind, const platform::Rect& rect, int32_t p, uint32_t ms);

}  // namespace graphics
