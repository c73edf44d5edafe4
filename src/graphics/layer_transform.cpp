/*
 * Places and builds a layer's scaled and rotated copies. ComputeLayerTransform turns the scale
 * factors, scale centre, angle and rotation centre into copy sizes and the shift of the picture
 * from the layer's position. BuildTransformedCopies uses that result to rebuild the scaled copy,
 * then the rotated copy made from it, only when the state recorded at the last build has changed.
 * DrawnRect runs the same computation to find the area the layer covers.
 */
#include "graphics/layer_transform.h"

#include <cmath>

#include "graphics/graphic_layer.h"
#include "graphics/rect_math.h"
#include "graphics/stretch_blit.h"
#include "graphics/surface.h"

namespace graphics {
namespace {

// Angle units (pi/1000) to radians.
constexpr double RadiansPerAngleUnit = 0.0031415926535897933;

bool HasAlphaKind(SurfaceKind kind) {
  return kind == SurfaceKind::Alpha || kind == SurfaceKind::Add || kind == SurfaceKind::Sub;
}

// The graphic stretched onto the scaled copy; an alpha plane is stretched the same way.
void BuildScaledCopy(GraphicLayer& layer, const LayerTransform& t) {
  Surface& graphic = layer.graphic;
  Surface& copy = layer.scaleSurface;
  if (!copy.HasColourPlane() || copy.Width() != t.scaledWidth || copy.Height() != t.scaledHeight) {
    if (!copy.Create(t.scaledWidth, t.scaledHeight, 32)) return;
  }
  SurfaceKind kind = graphic.Kind();
  // The stretch takes an opaque picture: the graphic counts as one while it is stretched.
  (void)graphic.SetKind(SurfaceKind::Opaque);
  (void)StretchBlitSurface(&copy, 0, 0, t.scaledWidth, t.scaledHeight, &graphic, 0, 0, graphic.Width(),
                           graphic.Height());
  if (HasAlphaKind(kind) && graphic.HasAlphaPlane() && copy.CreateAlphaPlane()) {
    // Swapping both surfaces' planes lets the same stretch carry the alpha plane; swapping back
    // afterwards restores them.
    graphic.SwapPlanes();
    copy.SwapPlanes();
    (void)StretchBlitSurface(&copy, 0, 0, t.scaledWidth, t.scaledHeight, &graphic, 0, 0, graphic.Width(),
                             graphic.Height());
    graphic.SwapPlanes();
    copy.SwapPlanes();
  }
  (void)graphic.SetKind(kind);
  (void)copy.SetKind(kind);
}

// The source turned by the layer's angle onto a square copy, sampling nearest pixels. Rows are counted
// from the bottom of the picture here, as the angle's sense on the screen needs.
void BuildRotatedCopy(GraphicLayer& layer, const LayerTransform& t) {
  const Surface& source = t.scaled ? layer.scaleSurface : layer.graphic;
  Surface& copy = layer.rotationSurface;
  if (!source.HasColourPlane()) return;
  int32_t n = TruncateToInt(t.side);
  if (!copy.HasColourPlane() || copy.Width() != n || copy.Height() != n) {
    if (!copy.Create(n, n, 32)) return;
  }
  if (!copy.CreateAlphaPlane()) return;
  int32_t w = source.Width(), h = source.Height();
  bool sourceAlpha = HasAlphaKind(source.Kind()) && source.HasAlphaPlane();
  double theta = layer.rotation * RadiansPerAngleUnit;
  double c = std::cos(theta), s = std::sin(theta);
  double half = t.side * 0.5;
  // These reduce to w / 2 and h / 2, mapping the copy's middle to the source's middle: for w = 3
  // and h = 4 the side is 6, half is 3 and shiftX is 1.5.
  double shiftX = half - (t.side - w) * 0.5, shiftY = half - (t.side - h) * 0.5;
  for (int32_t row = 0; row < n; ++row) {  // row 0 is the bottom row
    uint32_t* colour = copy.Row(n - 1 - row);
    uint32_t* alpha = copy.AlphaRow(n - 1 - row);
    double dy = row - half;
    for (int32_t column = 0; column < n; ++column) {
      double dx = column - half;
      // Inverse mapping: each copy pixel's offset from the middle is turned back into source
      // coordinates, so every copy pixel is written exactly once.
      double u = c * dx - s * dy + shiftX;
      double v = s * dx + c * dy + shiftY;
      // Truncation toward zero, as the sampling rule has it; values far outside stay outside.
      int32_t sx = u > -1.0 && u < w ? static_cast<int32_t>(u) : -1;
      int32_t sy = v > -1.0 && v < h ? static_cast<int32_t>(v) : -1;
      if (sx < 0 || sy < 0) {
        // Nothing of the source here. The colour is cleared as in a new copy: the blend lets a trace of it
        // through, which must not depend on the angles the copy was built at before.
        colour[column] = 0;
        alpha[column] = 0x00FFFFFFu;
        continue;
      }
      // sy was counted from the bottom; this turns it back into the surface's own row order.
      int32_t sourceRow = h - 1 - sy;
      colour[column] = source.Row(sourceRow)[sx];
      // Inside the picture, a source without an alpha plane gives alpha 0, against 0x00FFFFFF
      // outside it.
      alpha[column] = sourceAlpha ? source.AlphaRow(sourceRow)[sx] : 0;
    }
  }
  (void)copy.SetKind(SurfaceKind::Alpha);
}

}  // namespace

bool ComputeLayerTransform(const GraphicLayer& layer, LayerTransform& t) {
  t = {};
  const Surface& graphic = layer.graphic;
  if (!graphic.HasColourPlane()) return false;
  bool scaled = layer.scaleActive == 1;
  // An inactive scale counts as factor 1, whatever scaleX and scaleY hold.
  double fx = scaled ? layer.scaleX : 1.0, fy = scaled ? layer.scaleY : 1.0;
  if (!std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(layer.rotation)) return false;
  int32_t w = graphic.Width(), h = graphic.Height();
  if (scaled) {
    // Sizes truncate: width 100 at factor 1.5 gives 150. A zero or negative factor gives less than
    // 1, and there is no placement.
    double scaledWidth = std::trunc(w * fx), scaledHeight = std::trunc(h * fy);
    if (scaledWidth < 1 || scaledHeight < 1 || !SurfaceSizeAllowed(static_cast<int64_t>(scaledWidth),
                                                                    static_cast<int64_t>(scaledHeight)))
      return false;
    t.scaled = true;
    t.scaledWidth = w = static_cast<int32_t>(scaledWidth);
    t.scaledHeight = h = static_cast<int32_t>(scaledHeight);
    // Keeps the scale centre on its screen spot: centre 40 at factor 1.5 lands at 60, so the
    // picture is drawn 20 px further left.
    t.offsetX += layer.scaleCentreX * fx - layer.scaleCentreX;
    t.offsetY += layer.scaleCentreY * fy - layer.scaleCentreY;
  }
  t.width = w;
  t.height = h;
  if (layer.rotation != 0) {
    double side = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h) + 1;
    int32_t n = TruncateToInt(side);
    if (!SurfaceSizeAllowed(n, n)) return false;
    t.rotated = true;
    t.side = side;
    double half = side * 0.5;
    double theta = layer.rotation * RadiansPerAngleUnit;
    double c = std::cos(theta), s = std::sin(theta);
    // The rotation centre is given in unscaled pixels and scales with the picture.
    double centreX = layer.rotationCentreX * fx, centreY = layer.rotationCentreY * fy;
    // a and b are the rotation centre's offset from the copy's middle, with the picture centred in
    // the copy ((n - w) / 2 divides integers); turning them gives qx, qy, where that centre lands
    // in the copy. For w = 3, h = 4, n = 6, centre (1, 2) and angle 500, a quarter turn: a = -1
    // and b = 0, so qx = 3 and qy = 2. The offsets are then 2 and 0, which keep the centre on its
    // screen spot.
    double a = (n - w) / 2 + centreX - half;
    double b = (n - h) / 2 + centreY - half;
    int32_t qx = TruncateToInt(a * c - b * s + half);
    int32_t qy = TruncateToInt(a * s + b * c + half);
    t.offsetX += qx - centreX;
    t.offsetY += qy - centreY;
    t.width = t.height = n;
  }
  return true;
}

void BuildTransformedCopies(GraphicLayer& layer, const LayerTransform& t) {
  // Exact comparison with the values recorded at the last build; a new graphic version or kind
  // also forces a rebuild.
  bool matches = layer.scaleBuiltActive == layer.scaleActive && layer.scaleBuiltX == layer.scaleX &&
                 layer.scaleBuiltY == layer.scaleY && layer.scaleBuiltCentreX == layer.scaleCentreX &&
                 layer.scaleBuiltCentreY == layer.scaleCentreY && layer.rotationBuilt == layer.rotation &&
                 layer.rotationBuiltCentreX == layer.rotationCentreX &&
                 layer.rotationBuiltCentreY == layer.rotationCentreY &&
                 layer.graphicVersionBuilt == layer.graphicVersion && layer.graphicKindBuilt == layer.graphic.Kind();
  if (matches) return;
  // The scaled copy is built first because the rotated copy reads it when a scale is in force.
  if (t.scaled) BuildScaledCopy(layer, t);
  if (t.rotated) BuildRotatedCopy(layer, t);
  layer.scaleBuiltActive = layer.scaleActive;
  layer.scaleBuiltX = layer.scaleX;
  layer.scaleBuiltY = layer.scaleY;
  layer.scaleBuiltCentreX = layer.scaleCentreX;
  layer.scaleBuiltCentreY = layer.scaleCentreY;
  layer.rotationBuilt = layer.rotation;
  layer.rotationBuiltCentreX = layer.rotationCentreX;
  layer.rotationBuiltCentreY = layer.rotationCentreY;
  layer.graphicVersionBuilt = layer.graphicVersion;
  layer.graphicKindBuilt = layer.graphic.Kind();
}

bool GraphicLayer::IsTransformed() const {
  // A factor of exactly 1 on both axes counts as untransformed, even while the scale is active.
  return rotation != 0 || (scaleActive == 1 && (scaleX != 1.0 || scaleY != 1.0));
}

platform::Rect GraphicLayer::DrawnRect() const {
  int32_t left = TruncateToInt(x), top = TruncateToInt(y);
  if (!IsTransformed()) {
    if (!graphic.HasColourPlane()) return {};
    return {left, top, AddSaturated(left, graphic.Width()), AddSaturated(top, graphic.Height())};
  }
  LayerTransform t;
  if (!ComputeLayerTransform(*this, t)) return {};
  // The offset moves the rectangle up and left: x = 10.5 with offsetX 2 gives left 8.
  left = TruncateToInt(x - t.offsetX);
  top = TruncateToInt(y - t.offsetY);
  return {left, top, AddSaturated(left, t.width), AddSaturated(top, t.height)};
}

}  // namespace graphics
