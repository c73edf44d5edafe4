/*
 * Puts the old picture on a layer above every other layer and changes that layer while a
 * transition runs. The constructor copies the back surface into the layer's graphic, writes any
 * mask into its alpha, and shows it. SetTransmittance and SetPosition then move the layer's
 * values, and the destructor deletes it. Each of these steps holds the engine lock and dirties
 * every layer, so the next frame shows the change.
 */
#include "window/transition_layer.h"

#include "graphics/engine_lock.h"
#include "graphics/graphic_layer.h"
#include "graphics/layer_manager.h"
#include "graphics/transition_pixels.h"
#include "window/game_window.h"

namespace window {
namespace {

// The old picture, and the mask in its alpha plane (a transparency: 255 − mask, which the renderer turns
// back into the texel's alpha).
bool FillGraphic(const GameWindow& window, graphics::Surface& graphic, LayerMask maskMode,
                 const std::vector<uint8_t>& mask) {
  const graphics::Surface& back = window.backSurface;
  const int32_t width = back.Width(), height = back.Height();
  // Without a colour plane, or when Create fails, this returns false and the constructor leaves
  // ready false.
  if (!back.HasColourPlane() || !graphic.Create(width, height)) return false;
  graphics::CopyArea(back, graphic, {0, 0, width, height});
  graphic.maskMode = static_cast<int32_t>(maskMode);
  if (maskMode == LayerMask::None) return true;
  // The mask must hold exactly width × height bytes: a 640×480 picture needs 307200.
  if (mask.size() != static_cast<size_t>(width) * static_cast<size_t>(height) || !graphic.CreateAlphaPlane() ||
      !graphic.SetKind(graphics::SurfaceKind::Alpha))
    return false;
  for (int32_t y = 0; y < height; ++y) {
    uint32_t* row = graphic.AlphaRow(y);
    const uint8_t* values = mask.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    // A mask value of 255 gives alpha 0, and a value of 0 gives 255.
    for (int32_t x = 0; x < width; ++x) row[x] = 255u - values[x];
  }
  return true;
}

}  // namespace

TransitionLayer::TransitionLayer(GameWindow& owner, LayerMask maskMode, const std::vector<uint8_t>& mask)
    : window(owner) {
  graphics::EngineLockHold hold(graphics::engineLock);
  graphics::GraphicLayerManager& manager = *window.layerManager;
  graphics::GraphicLayer* layer = manager.FindLayer(TransitionLayerNumber);
  // A layer left from an earlier transition is reused. If creation fails, ready stays false.
  if (layer == nullptr) layer = manager.CreateLayer(TransitionLayerNumber);
  if (layer == nullptr) return;
  layer->x = 0;
  layer->y = 0;
  // The layer starts at transmittance 0, and the kinds raise it step by step toward 1000.
  layer->transmittance = 0;
  ready = FillGraphic(window, layer->graphic, maskMode, mask);
  // On failure the layer stays hidden, and the destructor still deletes it.
  if (!ready) return;
  layer->GraphicChanged();
  (void)layer->SetVisible(1);
  // Drawing resumes so that the frame thread renders the new picture under the layer.
  window.SetDrawStopped(false);
}

TransitionLayer::~TransitionLayer() {
  graphics::EngineLockHold hold(graphics::engineLock);
  // This runs even when ready is false, so a layer made by a failed constructor is deleted too.
  window.layerManager->DeleteLayer(TransitionLayerNumber);
  window.layerManager->DirtyAll();
}

void TransitionLayer::SetTransmittance(double transmittance) {
  graphics::EngineLockHold hold(graphics::engineLock);
  graphics::GraphicLayer* layer = window.layerManager->FindLayer(TransitionLayerNumber);
  // If the layer has already gone, the change is dropped.
  if (layer == nullptr) return;
  layer->transmittance = transmittance;
  window.layerManager->DirtyAll();
}

void TransitionLayer::SetPosition(double x, double y) {
  graphics::EngineLockHold hold(graphics::engineLock);
  graphics::GraphicLayer* layer = window.layerManager->FindLayer(TransitionLayerNumber);
  if (layer == nullptr) return;
  layer->x = x;
  layer->y = y;
  window.layerManager->DirtyAll();
}

}  // namespace window
