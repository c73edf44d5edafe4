// The accelerated renderer on OpenGL ES (platform/gl_canvas.h): each drawn surface becomes one texture
// padded to whole 32 × 32 tiles, drawn as a quad through the scene's camera (camera_matrices.h) with the
// layer's world transform, transmittance as alpha, and the shader the compositor chose. The frame is drawn
// off screen at the game's resolution and read back into the picture given to PresentFrame, from where the
// game window presents it as it presents a software frame.
//
// A surface's texels are kept on the CPU beside its texture and made again from its pixels whenever the
// surface is drawn in a frame; the texture is uploaded only when they changed (the dirty flag).
//
// Threads: every call comes from the thread that composes, under the engine lock; the GL context is
// current on it from BeginScene to PresentFrame only. A surface's textures may be dropped on any thread
// (its store hands the texture back to the canvas, which deletes it at the next frame).
#pragma once

#include <memory>
#include <vector>

#include "graphics/accelerated_renderer.h"
#include "graphics/camera_matrices.h"
#include "platform/gl_canvas.h"
#include "platform/window.h"

namespace graphics {

class GlRenderer final : public AcceleratedRenderer {
 public:
  explicit GlRenderer(std::unique_ptr<platform::GlCanvas> canvas);
  ~GlRenderer() override;

  bool BeginScene(float offsetX, float offsetY, float offsetZ) override;
  void PresentFrame(Surface* picture) override;
  void SetPixelShader(PixelShader shader) override;
  void DrawLayer(const GraphicLayer& layer) override;
  void DrawSprite(const GraphicLayer& layer, const Sprite& sprite) override;
  // The frame is read back whole into the presented picture, which serves as the capture (at the picture's
  // size): nothing more to do.
  void CaptureFrame(GraphicLayerManager& manager, Surface* target) override;

 private:
  struct Draw {
    float x = 0, y = 0;              // where the clip rectangle's top-left corner lands
    const platform::Rect* clip = nullptr;  // surface coordinates; null: the whole surface
    float transmittance = 0;         // 0 opaque .. 1000 invisible
    Matrix4 world{};
    platform::CanvasFilter filter = platform::CanvasFilter::Point;
    bool tinted = false;
    uint32_t tint = 0;               // 0x00RRGGBB
  };
  // The surface's texture, its texels made again and uploaded when they changed; 0 when it shows nothing.
  uint32_t TextureOf(const Surface& surface);
  void DrawSurface(const Surface& surface, const Draw& draw);

  std::unique_ptr<platform::GlCanvas> canvas;
  Matrix4 viewProjection{};
  PixelShader shader = PixelShader::None;
  bool inScene = false;
  uint64_t frame = 0;  // counts scenes; a surface's texels are checked once per scene
  std::vector<uint32_t> scratchTexels;  // where a surface's texels are made before they are compared
};

}  // namespace graphics
