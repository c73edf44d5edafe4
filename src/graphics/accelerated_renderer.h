// Where the accelerated (GL) renderer joins the compositor and the frame.
//
// The renderer draws every layer and sprite as textured tiles with a world transform for scale and
// rotation, and pixel shaders for the filters and rule masks. While one is installed (its device exists)
// the compositor walks the layers for it (GraphicLayerManager::Compose with ComposeAccelerated): it picks
// the shader of each layer (the nearest visible filter layer at or above it; a mask shader for a graphic
// with a mask mode) and hands the layer and its visible sprites to the renderer, and the frame thread
// composes and presents every frame. Without one everything is drawn by the software path.
#pragma once

#include <cstdint>

namespace graphics {

class GraphicLayer;
class GraphicLayerManager;
class Sprite;
class Surface;

enum class PixelShader { None, Greyscale, Sepia, Negative, HardMask, SoftMask };

class AcceleratedRenderer {
 public:
  virtual ~AcceleratedRenderer() = default;
  // The frame: a scene begun with the manager's view offset (false: nothing is drawn this frame), and the
  // frame ended and read back into the picture (a 32-bit surface of the game's size; null or another size:
  // nothing is read), which the caller presents.
  virtual bool BeginScene(float offsetX, float offsetY, float offsetZ) = 0;
  virtual void PresentFrame(Surface* picture) = 0;
  // The shader the following draws use.
  virtual void SetPixelShader(PixelShader shader) = 0;
  // A layer's graphic through its tiles at the layer's position, transmittance, scale and rotation; a
  // sprite through the tiles of its surface, clipped to its source rectangle, transformed with its layer.
  virtual void DrawLayer(const GraphicLayer& layer) = 0;
  virtual void DrawSprite(const GraphicLayer& layer, const Sprite& sprite) = 0;
  // Renders every layer into the capture image (GraphicLayerManager::CaptureFrame).
  virtual void CaptureFrame(GraphicLayerManager& manager, Surface* target) = 0;
};

// The installed renderer, or null (software drawing). The display device installs it when it has made
// its device and removes it (null) before the device goes; both happen while the engine lock is held.
AcceleratedRenderer* ActiveAcceleratedRenderer();
void InstallAcceleratedRenderer(AcceleratedRenderer* renderer);

}  // namespace graphics
