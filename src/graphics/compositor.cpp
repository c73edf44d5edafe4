// The compositor: GraphicLayerManager::Compose draws the layer stack into a picture, the software path
// itself and the accelerated path through the installed renderer; around it the full composition, the
// particle pass of the crossfade and its particle-free picture, the frame capture and the cache of GraphicCache.
//
// Software path, layer by layer from the lowest number: a filter layer filters what lies below it inside
// the clip rectangle (filters stack); any other visible layer draws its graphic at its transparency
// (trunc(transmittance × 0.255)), through a scaled or rotated copy when transformed; then its visible
// sprites, untransformed. Sprites are cut to the clip rectangle like the layers: what lies outside it is not
// presented from this composition, and drawing it again there would blend it twice into the target.
#include <climits>

#include "graphics/accelerated_renderer.h"
#include "graphics/blit.h"
#include "graphics/blit_area.h"
#include "graphics/colour_filters.h"
#include "graphics/engine_lock.h"
#include "graphics/font_surfaces.h"
#include "graphics/layer_manager.h"
#include "graphics/layer_transform.h"
#include "graphics/masked_blit.h"
#include "graphics/particle_state.h"
#include "graphics/rect_math.h"
#include "graphics/surface.h"

namespace graphics {
namespace {

bool IsFilterLayer(const GraphicLayer& layer) { return static_cast<int32_t>(layer.graphic.Kind()) >= 10001; }

// The accelerated pass's filter shader for the layer at `index`: that of the nearest visible filter layer
// at or above it.
PixelShader FilterShaderFor(const std::vector<std::unique_ptr<GraphicLayer>>& layers, size_t index) {
  for (size_t i = index; i < layers.size(); ++i) {
    const GraphicLayer& layer = *layers[i];
    if (layer.visible != 1 || !IsFilterLayer(layer)) continue;
    switch (layer.graphic.Kind()) {
      case SurfaceKind::FilterSepia: return PixelShader::Sepia;
      case SurfaceKind::FilterGreyscale: return PixelShader::Greyscale;
      case SurfaceKind::FilterNegative: return PixelShader::Negative;
      default: return PixelShader::None;
    }
  }
  return PixelShader::None;
}

void ApplyFilter(SurfaceKind kind, Surface* target, const platform::Rect& clip) {
  switch (kind) {
    case SurfaceKind::FilterSepia: ApplySepiaFilter(target, clip.left, clip.top, clip.right, clip.bottom); break;
    case SurfaceKind::FilterGreyscale: ApplyGreyFilter(target, clip.left, clip.top, clip.right, clip.bottom); break;
    case SurfaceKind::FilterNegative: ApplyNegativeFilter(target, clip.left, clip.top, clip.right, clip.bottom); break;
    default: break;
  }
}

// The transparency a layer draws with: 0 below transmittance 0, 255 from 1000 on, else trunc(t × 0.255).
int32_t LayerTransparency(double transmittance) {
  if (transmittance < 0) return 0;
  if (transmittance >= 1000) return 255;
  return TruncateToInt(transmittance * 0.255);
}

}  // namespace

void GraphicLayerManager::DrawLayerSoftware(GraphicLayer& layer, Surface* target, const platform::Rect& clip,
                                            int32_t flags) {
  layer.transparency = LayerTransparency(layer.transmittance);
  if (layer.transparency == 255) return;
  bool coverage = (flags & ComposeCoverage) != 0;
  const Surface* picture = &layer.graphic;
  int32_t left = TruncateToInt(layer.x), top = TruncateToInt(layer.y);
  if (layer.IsTransformed()) {
    LayerTransform transform;
    if (!ComputeLayerTransform(layer, transform)) return;
    layer.drawOffsetX = transform.offsetX;
    layer.drawOffsetY = transform.offsetY;
    BuildTransformedCopies(layer, transform);
    picture = transform.rotated ? &layer.rotationSurface : &layer.scaleSurface;
    left = TruncateToInt(layer.x - layer.drawOffsetX);
    top = TruncateToInt(layer.y - layer.drawOffsetY);
  }
  if (coverage)
    DrawCoverageClipped(target, left, top, picture, 0, 0, picture->Width(), picture->Height(), clip,
                        layer.transparency);
  else
    BlitSurfaceClipped(target, left, top, picture, 0, 0, picture->Width(), picture->Height(), clip,
                       layer.transparency);
}

void GraphicLayerManager::DrawSpriteSoftware(GraphicLayer& layer, Sprite& sprite, Surface* target,
                                             const platform::Rect& clip, int32_t flags) {
  const Surface* source = sprite.surface;
  if (source == nullptr) return;
  int32_t transparency = layer.transmittance <= 0 ? 0 : layer.transmittance >= 1000 ? 255 : layer.transparency;
  if (layer.spriteWithoutGraphicAttribute == 1) transparency = 0;
  int dx = TruncateToInt(layer.x + sprite.x), dy = TruncateToInt(layer.y + sprite.y);
  int sx = sprite.sourceRect.left, sy = sprite.sourceRect.top;
  int right = sprite.sourceRect.right, bottom = sprite.sourceRect.bottom;
  if (!ClipToRect(dx, dy, sx, sy, right, bottom, clip)) return;
  // A glyph of the original font takes its sprite's colour: the cell is painted before it is drawn
  // through the font's alpha plane.
  if (sprite.kind == SpriteKind::OriginalFontGlyph && source == &originalFontSurface)
    originalFontSurface.FillRect(sprite.sourceRect.left, sprite.sourceRect.top,
                                 sprite.sourceRect.right - sprite.sourceRect.left,
                                 sprite.sourceRect.bottom - sprite.sourceRect.top, sprite.colour);
  if (layer.workSurfaceInUse == 1 && layer.workSurface.HasColourPlane())
    BlitSurfaceMasked(target, dx, dy, source, sx, sy, right, bottom, transparency, &layer.workSurface);
  else if ((flags & ComposeCoverage) != 0)
    DrawCoverage(target, dx, dy, source, sx, sy, right, bottom, transparency);
  else
    BlitSurfaceEx(target, dx, dy, source, sx, sy, right, bottom, transparency);
}

bool GraphicLayerManager::Compose(Surface* target, const platform::Rect& clip, int32_t last, int32_t first,
                                  int32_t flags) {
  AcceleratedRenderer* renderer = ActiveAcceleratedRenderer();
  bool accelerated = (flags & ComposeAccelerated) != 0;
  if (renderer != nullptr && (flags & (ComposeAccelerated | ComposeSoftwareAlways)) == 0) return false;
  if (renderer == nullptr && (accelerated || IsEmptyRect(clip))) return false;
  EngineLockHold hold(engineLock);
  size_t index = 0;
  while (index < layers.size() && layers[index]->number < first) ++index;
  if (cacheSurface != nullptr) {
    BlitSurfaceClipped(target, 0, 0, cacheSurface.get(), 0, 0, cacheSurface->Width(), cacheSurface->Height(), clip, 0);
    while (index < layers.size() && layers[index]->number <= cacheLayerNumber) ++index;
    if (index == layers.size()) return true;
  }
  for (; index < layers.size() && layers[index]->number <= last; ++index) {
    GraphicLayer& layer = *layers[index];
    if ((flags & ComposeSkipParticles) != 0 && particleState.IsParticleLayer(layer.number)) continue;
    if (renderer != nullptr) {
      if (accelerated) renderer->SetPixelShader(FilterShaderFor(layers, index));
      if (layer.graphic.maskMode == 1) renderer->SetPixelShader(PixelShader::HardMask);
      if (layer.graphic.maskMode == 2) renderer->SetPixelShader(PixelShader::SoftMask);
    }
    if (layer.visible != 1) continue;
    if (IsFilterLayer(layer)) {
      // The accelerated pass filters through the renderer's shaders; a software pass filters the target.
      if (!accelerated) ApplyFilter(layer.graphic.Kind(), target, clip);
    } else if (accelerated) {
      renderer->DrawLayer(layer);
    } else {
      DrawLayerSoftware(layer, target, clip, flags);
    }
    for (size_t s = 0; s < layer.sprites.size(); ++s) {
      Sprite* sprite = layer.sprites[s].get();
      if (sprite == nullptr || sprite->surface == nullptr || sprite->visible == 0) continue;
      if (accelerated)
        renderer->DrawSprite(layer, *sprite);
      else
        DrawSpriteSoftware(layer, *sprite, target, clip, flags);
    }
  }
  return true;
}

bool GraphicLayerManager::ComposeAll(Surface* target, const platform::Rect& clip) {
  return Compose(target, clip, INT32_MAX, INT32_MIN, 0);
}

bool GraphicLayerManager::ComposeAllLocked(Surface* target, const platform::Rect& clip) {
  EngineLockHold hold(engineLock);
  return ComposeAll(target, clip);
}

void GraphicLayerManager::ComposeParticleLayers(Surface* target, const platform::Rect& clip) {
  EngineLockHold hold(engineLock);
  for (size_t i = layers.size(); i-- > 0;) {
    GraphicLayer& layer = *layers[i];
    if (layer.visible != 1 || !particleState.IsParticleLayer(layer.number)) continue;
    layer.workSurfaceInUse = 1;
    (void)Compose(target, clip, layer.number, layer.number, 0);
    layer.workSurfaceInUse = 0;
  }
}

bool GraphicLayerManager::CaptureFrame(Surface* target) {
  EngineLockHold hold(engineLock);
  if (AcceleratedRenderer* renderer = ActiveAcceleratedRenderer()) renderer->CaptureFrame(*this, target);
  captureRequested = 0;
  return true;
}

bool GraphicLayerManager::CreateCache(int32_t last, int32_t width, int32_t height) {
  if (ActiveAcceleratedRenderer() != nullptr) return true;
  EngineLockHold hold(engineLock);
  cacheSurface.reset();
  auto cache = std::make_unique<Surface>();
  if (!cache->Create(width, height, 32)) return true;
  (void)Compose(cache.get(), Unclipped, last, INT32_MIN, 0);
  cacheSurface = std::move(cache);
  cacheLayerNumber = last;
  return true;
}

void GraphicLayerManager::ComposeParticleFreePicture(Surface* target) {
  EngineLockHold hold(engineLock);
  for (const auto& entry : particleState.layers) {
    const int32_t number = entry.load();
    if (number < 0) continue;
    GraphicLayer* layer = FindLayer(number);
    if (layer == nullptr) continue;
    layer->workSurface.Fill(0x00FFFFFF);
    if (layer->visible == 1 && number < INT32_MAX)
      (void)Compose(&layer->workSurface, Unclipped, INT32_MAX, number + 1, ComposeCoverage | ComposeSkipParticles);
  }
  if (target == nullptr) return;
  target->Fill(0x00FFFFFF);  // composed over the picture's first white, as every frame is
  (void)Compose(target, Unclipped, INT32_MAX, INT32_MIN, ComposeSkipParticles);
}

}  // namespace graphics
