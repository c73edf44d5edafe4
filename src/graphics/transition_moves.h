// The geometry of the transitions that move or grade the picture: the soft-edged wipes, the random tiles,
// the quarter slides, the two-half wipes, the slide-outs, and the shakes and jitters of the effects. Pure
// functions over surfaces and rectangles (picture coordinates, right and bottom exclusive, already
// clipped to the picture); the framework (window/) paces them. Nothing divides by an extent, so an empty
// rectangle gives no steps.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/surface.h"
#include "graphics/transition_pixels.h"
#include "platform/window.h"

namespace graphics {

// Soft-edged wipes (kinds 15 to 18) with band b (pixels the edge advances per step): the edge positions P
// of the steps in order, and step k, which rewrites each row's run of the new picture and its 255-pixel
// ramp towards the old one.
std::vector<int32_t> SoftWipePositions(int32_t kind, const platform::Rect& rect, int32_t b);
void SoftWipeStep(int32_t kind, const TransitionPictures& pictures, const platform::Rect& rect, int32_t k, int32_t b);
// The due time of the step at edge position P when paced by the total time ms.
uint64_t SoftWipeDue(int32_t kind, const platform::Rect& rect, int32_t position, uint32_t ms);

// Random tiles of side T: the tile count over the rectangle, the order (0..count-1 shuffled with the shared
// generator: entry i exchanged with entry draw mod count, for i in order) and tile t's square, cut to the
// rectangle's columns and rows of tiles (the caller's copy clips it to the picture).
int32_t TileColumns(const platform::Rect& rect, int32_t side);
int32_t TileCount(const platform::Rect& rect, int32_t side);
std::vector<int32_t> ShuffledTileOrder(int32_t count, int (*draw)());
platform::Rect TileSquare(const platform::Rect& rect, int32_t side, int32_t tile);

// Quarter slides (kinds 21, 22): step i moves the old quarters outward by (i × sx, i × sy) and grows the new
// picture from the centre lines.
void QuarterSlideStep(int32_t kind, const TransitionPictures& pictures, const platform::Rect& rect, int32_t i,
                      int32_t sx, int32_t sy);

// Two-half wipes (kinds 23 to 28) with strips of b pixels: the step count and the two strips of step k.
int32_t SplitWipeCount(int32_t kind, const platform::Rect& rect, int32_t b);
std::array<platform::Rect, 2> SplitWipeStrips(int32_t kind, const platform::Rect& rect, int32_t k, int32_t b);

// Slide-outs (kinds 29 left, 30 right, 31 up, 32 down): the distance the old picture travels, and the picture
// at offset d: the new picture in the rectangle with the old one over it, displaced by d.
int32_t SlideDistance(int32_t kind, const platform::Rect& rect);
void SlideOutStep(int32_t kind, const TransitionPictures& pictures, const platform::Rect& rect, int32_t d);

// Shakes (kinds 1 to 4, four steps) and jitters (5, 6, twelve steps) of amplitude a: the step count and the
// displacement of step k; a step draws the still picture displaced on black.
struct Displacement {
  int32_t dx;
  int32_t dy;
};
int32_t EffectStepCount(int32_t kind);
Displacement EffectDisplacement(int32_t kind, int32_t step, int32_t a);
void ShakeStep(const Surface& still, Surface& back, Displacement offset);

}  // namespace graphics
