// The software compositor's scaled and rotated copies of a layer's graphic, and where they are drawn.
//
// One computation places a transformed layer for the compositor and for the dirty rectangle alike, so the
// rectangle a scaled or rotated layer dirties is exactly where it is drawn.
#pragma once

#include <cstdint>

namespace graphics {

class GraphicLayer;

// Where and how large a transformed layer's picture is drawn.
struct LayerTransform {
  bool scaled = false;       // a scale is in force: the scaled copy is made (and rotated, when turned)
  bool rotated = false;      // the angle is not 0: the rotated copy is drawn
  int32_t scaledWidth = 0;   // size of the scaled copy
  int32_t scaledHeight = 0;
  double side = 0;           // the rotated copy's side before truncation: sqrt(w^2 + h^2) + 1
  double offsetX = 0;        // how far the picture is drawn left of and above the layer's position
  double offsetY = 0;
  int32_t width = 0;         // size of the drawn picture
  int32_t height = 0;
};

// The placement of the layer's transformed picture from its current scale and rotation. False when there
// is nothing to draw: no pixels, factors or angle that are not finite, or a copy larger than a surface may
// be.
bool ComputeLayerTransform(const GraphicLayer& layer, LayerTransform& transform);

// Builds the scaled and rotated copies unless they were built from the same state (scale, centres, angle,
// and the graphic's version and kind), and records that state.
void BuildTransformedCopies(GraphicLayer& layer, const LayerTransform& transform);

}  // namespace graphics
