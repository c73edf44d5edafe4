#include "graphics/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/display_device.h"
#include "graphics/font_surfaces.h"
#include "graphics/graphic_layer.h"
#include "graphics/sprite.h"
#include "graphics/surface.h"
#include "graphics/tile_texels.h"

namespace graphics {
namespace {

// The angle unit of a layer's rotation (π/1000) as the single-precision constant the world transform uses.
constexpr float RotationUnit = 0.0031415927f;

// A surface's texture and the texels it was made from.
class SurfaceTextures final : public TextureTileStore {
 public:
  explicit SurfaceTextures(platform::GlCanvas& owner) : canvas(owner) {}
  ~SurfaceTextures() override { canvas.Forget(texture); }

  platform::GlCanvas& canvas;
  uint32_t texture = 0;
  int width = 0, height = 0;  // the texture's size: the surface's, rounded up to whole tiles
  std::vector<uint32_t> texels;
  uint64_t checkedInFrame = 0;
};

platform::CanvasShader CanvasShaderFor(PixelShader shader) {
  switch (shader) {
    case PixelShader::Greyscale: return platform::CanvasShader::Greyscale;
    case PixelShader::Sepia: return platform::CanvasShader::Sepia;
    case PixelShader::Negative: return platform::CanvasShader::Negative;
    case PixelShader::HardMask: return platform::CanvasShader::HardMask;
    case PixelShader::SoftMask: return platform::CanvasShader::SoftMask;
    case PixelShader::None: break;
  }
  return platform::CanvasShader::Plain;
}

// The layer's scale about its scale centre, then its rotation about its rotation centre (screen coordinates).
Matrix4 LayerWorld(const GraphicLayer& layer) {
  Matrix4 world = IdentityMatrix();
  if (layer.scaleActive == 1) {
    const float cx = static_cast<float>(layer.scaleCentreX), cy = static_cast<float>(layer.scaleCentreY);
    world = MultiplyMatrices(world, TranslationMatrix(-cx, -cy, 0));
    world = MultiplyMatrices(world, ScalingMatrix(static_cast<float>(layer.scaleX), static_cast<float>(layer.scaleY), 0));
    world = MultiplyMatrices(world, TranslationMatrix(cx, cy, 0));
  }
  if (layer.rotation != 0) {
    const float rx = static_cast<float>(layer.rotationCentreX), ry = static_cast<float>(layer.rotationCentreY);
    world = MultiplyMatrices(world, TranslationMatrix(-rx, -ry, 0));
    world = MultiplyMatrices(world, RotationZMatrix(static_cast<float>(layer.rotation) * RotationUnit));
    world = MultiplyMatrices(world, TranslationMatrix(rx, ry, 0));
  }
  return world;
}

// Point sampling shows the unscaled picture pixel for pixel; a scaled, turned (other than by quarter turns),
// moving or stretched picture is filtered.
platform::CanvasFilter LayerFilter(const GraphicLayer& layer) {
  const bool stretched = displayDevice.keepDesktopResolution.load() != 0 && displayDevice.fullScreenRequested.load() != 0;
  const bool quarterTurns = static_cast<int64_t>(std::trunc(layer.rotation)) % 500 == 0;
  if (stretched || layer.scaleActive == 1 || !quarterTurns || layer.moveMode != MoveMode::Still)
    return platform::CanvasFilter::Linear;
  return platform::CanvasFilter::Point;
}

float ClampedTransmittance(double transmittance) {
  return static_cast<float>(std::clamp(transmittance, 0.0, 1000.0));
}

// 0x00BBGGRR as 0x00RRGGBB.
uint32_t RgbOfColorRef(uint32_t colorRef) {
  return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

}  // namespace

GlRenderer::GlRenderer(std::unique_ptr<platform::GlCanvas> made) : canvas(std::move(made)) {}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::BeginScene(float offsetX, float offsetY, float offsetZ) {
  const int width = displayDevice.width.load(), height = displayDevice.height.load();
  inScene = canvas->Begin(width, height);
  if (!inScene) return false;
  ++frame;
  const SceneCamera camera = MakeSceneCamera(width, height, {offsetX, offsetY, offsetZ});
  // The camera maps W + 0.5 units onto W pixels. OpenGL samples at pixel centres, and without a shift the
  // last column's centre falls on the picture's right edge, where it is left undrawn. A quarter pixel right
  // and down in the target (a shift of the clip coordinates in proportion to w) puts every centre of a 1:1
  // draw inside its own texel, a quarter from its middle at most, and every edge pixel inside the picture.
  const Matrix4 pixelCentres =
      TranslationMatrix(0.5f / static_cast<float>(width), -0.5f / static_cast<float>(height), 0);
  viewProjection = MultiplyMatrices(MultiplyMatrices(camera.view, camera.projection), pixelCentres);
  shader = PixelShader::None;
  return true;
}

void GlRenderer::PresentFrame(Surface* picture) {
  if (!inScene) return;
  inScene = false;
  const bool fits = picture != nullptr && picture->HasColourPlane() && picture->Width() == displayDevice.width.load() &&
                    picture->Height() == displayDevice.height.load();
  canvas->End(fits ? picture->Row(0) : nullptr, fits ? picture->Width() : 0);
}

void GlRenderer::SetPixelShader(PixelShader chosen) { shader = chosen; }

uint32_t GlRenderer::TextureOf(const Surface& surface) {
  if (!inScene) return 0;
  auto* textures = dynamic_cast<SurfaceTextures*>(surface.textureTiles.get());
  if (textures == nullptr) {
    auto made = std::make_unique<SurfaceTextures>(*canvas);
    textures = made.get();
    surface.textureTiles = std::move(made);
  }
  if (textures->checkedInFrame == frame) return textures->texture;
  textures->checkedInFrame = frame;
  std::vector<uint32_t>& texels = scratchTexels;
  if (!MakeSurfaceTexels(surface, texels)) {
    canvas->Forget(textures->texture);
    textures->texture = 0;
    textures->texels.clear();
    return 0;
  }
  const int width = TiledSize(surface.Width()), height = TiledSize(surface.Height());
  if (textures->texture != 0 && width == textures->width && height == textures->height) {
    if (texels != textures->texels) canvas->UpdateTexture(textures->texture, width, height, texels);
  } else {
    canvas->Forget(textures->texture);
    textures->texture = canvas->CreateTexture(width, height, texels);
    textures->width = width;
    textures->height = height;
  }
  // The texels made become the surface's; its old ones are the next scratch (no fresh memory each frame).
  textures->texels.swap(texels);
  return textures->texture;
}

void GlRenderer::DrawSurface(const Surface& surface, const Draw& draw) {
  const uint32_t texture = TextureOf(surface);
  if (texture == 0) return;
  const auto* textures = static_cast<const SurfaceTextures*>(surface.textureTiles.get());
  // The part shown: the clip rectangle within the tiles, or the tiles whole.
  platform::Rect part{0, 0, textures->width, textures->height};
  if (draw.clip != nullptr) {
    part.left = std::max(draw.clip->left, 0);
    part.top = std::max(draw.clip->top, 0);
    part.right = std::min(draw.clip->right, textures->width);
    part.bottom = std::min(draw.clip->bottom, textures->height);
    if (part.right <= part.left || part.bottom <= part.top) return;
  }
  const int32_t originX = draw.clip != nullptr ? draw.clip->left : 0, originY = draw.clip != nullptr ? draw.clip->top : 0;
  platform::CanvasQuad quad;
  quad.texture = texture;
  quad.left = draw.x + static_cast<float>(part.left - originX);
  quad.top = draw.y + static_cast<float>(part.top - originY);
  quad.right = quad.left + static_cast<float>(part.right - part.left);
  quad.bottom = quad.top + static_cast<float>(part.bottom - part.top);
  const float tw = static_cast<float>(textures->width), th = static_cast<float>(textures->height);
  quad.u0 = static_cast<float>(part.left) / tw;
  quad.u1 = static_cast<float>(part.right) / tw;
  quad.v0 = static_cast<float>(part.top) / th;
  quad.v1 = static_cast<float>(part.bottom) / th;
  quad.transform = MultiplyMatrices(draw.world, viewProjection);
  quad.shader = CanvasShaderFor(shader);
  if (draw.tinted && quad.shader == platform::CanvasShader::Plain) {
    quad.shader = platform::CanvasShader::Tinted;
    quad.tint = draw.tint;
  }
  // The diffuse alpha trunc(255 − transmittance × 0.255), as the byte it is.
  quad.diffuseAlpha = std::trunc(255.0f - draw.transmittance * 0.255f) / 255.0f;
  quad.filter = draw.filter;
  canvas->Draw(quad);
}

void GlRenderer::DrawLayer(const GraphicLayer& layer) {
  Draw draw;
  draw.x = static_cast<float>(layer.x);
  draw.y = static_cast<float>(layer.y);
  draw.transmittance = ClampedTransmittance(layer.transmittance);
  draw.world = LayerWorld(layer);
  draw.filter = LayerFilter(layer);
  DrawSurface(layer.graphic, draw);
}

void GlRenderer::DrawSprite(const GraphicLayer& layer, const Sprite& sprite) {
  if (sprite.surface == nullptr) return;
  Draw draw;
  draw.x = static_cast<float>(layer.x + sprite.x);
  draw.y = static_cast<float>(layer.y + sprite.y);
  draw.clip = &sprite.sourceRect;
  draw.transmittance = layer.spriteWithoutGraphicAttribute == 1 ? 0 : ClampedTransmittance(layer.transmittance);
  draw.world = LayerWorld(layer);
  draw.filter = LayerFilter(layer);
  // A glyph of the original font shows in its sprite's colour through the font's alpha.
  if (sprite.kind == SpriteKind::OriginalFontGlyph && sprite.surface == &originalFontSurface) {
    draw.tinted = true;
    draw.tint = RgbOfColorRef(sprite.colour);
  }
  DrawSurface(*sprite.surface, draw);
}

void GlRenderer::CaptureFrame(GraphicLayerManager&, Surface*) {}

}  // namespace graphics
