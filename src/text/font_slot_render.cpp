// FontSlot: rendering a text into a sprite's own surface, effect by effect, through the glyph cache.
#include <algorithm>
#include <memory>
#include <span>

#include "core/system_record.h"
#include "graphics/sprite.h"
#include "platform/codepage.h"
#include "text/font_slot.h"

namespace text {
namespace {

constexpr uint32_t White = 0x00FFFFFF;
constexpr uint32_t Black = 0x00000000;
// The smoothed effects draw at four times the output size.
constexpr int32_t SuperSample = 4;
// Largest shadow offset and border size drawn (output pixels); the settings are clamped to 0 .. this.
constexpr int32_t MaxEffectThickness = 64;

// A colour as the drawing reads it (0x00BBGGRR) made into the pixel word the canvas holds (0x00RRGGBB).
uint32_t PixelOfColorRef(uint32_t colorRef) {
  return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

// Each output pixel the per-channel mean of the 4 × 4 canvas block it covers (the sum shifted right by 4),
// written into rows of the destination plane. The canvas is exactly four times the destination.
template <typename RowOf>
void ReduceFourToOne(const graphics::Surface& canvas, int width, int height, RowOf destinationRow) {
  if (!canvas.HasColourPlane()) return;
  for (int y = 0; y < height; ++y) {
    uint32_t* out = destinationRow(y);
    if (out == nullptr) continue;
    const uint32_t* rows[SuperSample];
    for (int k = 0; k < SuperSample; ++k) rows[k] = canvas.Row(y * SuperSample + k);
    if (rows[SuperSample - 1] == nullptr) continue;
    for (int x = 0; x < width; ++x) {
      uint32_t sums[3] = {0, 0, 0};
      for (const uint32_t* row : rows) {
        for (int k = 0; k < SuperSample; ++k) {
          uint32_t pixel = row[x * SuperSample + k];
          sums[0] += pixel & 0xFF;
          sums[1] += (pixel >> 8) & 0xFF;
          sums[2] += (pixel >> 16) & 0xFF;
        }
      }
      out[x] = (sums[0] >> 4) | ((sums[1] >> 4) << 8) | ((sums[2] >> 4) << 16);
    }
  }
}

// The border effect's spreading of the ink (any pixel that is not exactly white) on the canvas: every
// row first, each ink pixel inking the `reach` pixels left of it; then every column, each ink pixel
// inking the `reach` pixels below it. Columns are walked upwards so that every test reads the picture as
// the row pass left it.
void SpreadInk(graphics::Surface& canvas, int inkWidth, int inkHeight, int reach) {
  if (!canvas.HasColourPlane() || reach <= 0) return;
  const int width = canvas.Width();
  const int height = canvas.Height();
  for (int y = 0; y < height; ++y) {
    uint32_t* row = canvas.Row(y);
    for (int x = 0; x < inkWidth && x + reach < width; ++x) {
      if ((row[x + reach] & 0x00FFFFFF) == White) continue;
      std::fill(row + x, row + x + reach, Black);
    }
  }
  for (int y = std::min(inkHeight, height) - 1; y >= 0; --y) {
    const uint32_t* source = canvas.Row(y);
    for (int x = 0; x < width; ++x) {
      if ((source[x] & 0x00FFFFFF) == White) continue;
      for (int below = y + 1; below <= y + reach && below < height; ++below) canvas.Row(below)[x] = Black;
    }
  }
}

int32_t RoundUpToFour(int32_t value) { return static_cast<int32_t>((int64_t{value} + 3) / 4 * 4); }

// A new surface of the box with a colour plane filled with the text colour and a fully transparent alpha
// plane; empty when the box is one the surface refuses.
std::shared_ptr<graphics::Surface> NewGlyphSurface(int32_t width, int32_t height, uint32_t colour) {
  auto surface = std::make_shared<graphics::Surface>();
  if (!surface->Create(width, height) || !surface->CreateAlphaPlane()) {
    surface->Free();
    return surface;
  }
  surface->Fill(colour);
  std::span<uint32_t> alpha = surface->AlphaPixels();
  std::fill(alpha.begin(), alpha.end(), White);
  return surface;
}

// What a box too large to draw gets: its size, and a surface without pixels.
GlyphCache::Glyph EmptyGlyph(int32_t width, int32_t height) {
  return {std::make_shared<graphics::Surface>(), width, height};
}

}  // namespace

GlyphCache::Glyph FontSlot::RenderSmoothed(std::u32string_view text, int32_t effect, uint32_t colour,
                                           int32_t effectColour, int32_t thickness) {
  platform::Font& font = FontAt(SuperSample);
  platform::TextExtent extent = font.Extent(text);
  int32_t width = extent.cx / SuperSample;
  int32_t height = extent.cy / SuperSample;
  if (effect == FontEffectShadow) {
    width += thickness;
    height += thickness;
  } else if (effect == FontEffectBorder) {
    width = RoundUpToFour(extent.cx) / SuperSample + thickness;
    height = RoundUpToFour(extent.cy) / SuperSample + thickness;
  }
  const int64_t canvasWidth = int64_t{width} * SuperSample;
  const int64_t canvasHeight = int64_t{height} * SuperSample;
  if (!graphics::SurfaceSizeAllowed(canvasWidth, canvasHeight)) return EmptyGlyph(width, height);
  if (Width() != canvasWidth || Height() != canvasHeight || !HasColourPlane()) {
    (void)CreateCanvas(static_cast<int>(canvasWidth), static_cast<int>(canvasHeight));
  }

  GlyphCache::Glyph glyph{NewGlyphSurface(width, height, colour), width, height};
  graphics::Surface& out = *glyph.surface;
  auto colourRow = [&out](int y) { return out.Row(y); };
  auto alphaRow = [&out](int y) { return out.AlphaRow(y); };
  const platform::PixelTarget canvas = CanvasTarget();
  const auto smooth = platform::GlyphSmoothing::AntiAliased;
  const int quarter = SuperSample * thickness;

  if (effect == FontEffectShadow) {
    Fill(PixelOfColorRef(static_cast<uint32_t>(effectColour)));
    font.Draw(text, 0, 0, PixelOfColorRef(colour), canvas, smooth);
    ReduceFourToOne(*this, width, height, colourRow);
    Fill(White);
    font.Draw(text, quarter, quarter, Black, canvas, smooth);
    font.Draw(text, 0, 0, Black, canvas, smooth);
  } else if (effect == FontEffectBorder) {
    Fill(PixelOfColorRef(static_cast<uint32_t>(effectColour)));
    font.Draw(text, quarter / 2, quarter / 2, PixelOfColorRef(colour), canvas, smooth);
    ReduceFourToOne(*this, width, height, colourRow);
    Fill(White);
    font.Draw(text, quarter, 0, Black, canvas, smooth);
    SpreadInk(*this, RoundUpToFour(extent.cx), RoundUpToFour(extent.cy), quarter);
  } else {
    Fill(White);
    font.Draw(text, 0, 0, Black, canvas, smooth);
  }
  ReduceFourToOne(*this, width, height, alphaRow);
  (void)out.SetKind(graphics::SurfaceKind::Alpha);
  return glyph;
}

GlyphCache::Glyph FontSlot::RenderPlain(std::u32string_view text, uint32_t colour) {
  platform::Font& font = FontAt(1);
  platform::TextExtent extent = font.Extent(text);
  if (!graphics::SurfaceSizeAllowed(extent.cx, extent.cy)) return EmptyGlyph(extent.cx, extent.cy);
  if (Width() < extent.cx || Height() < extent.cy || !HasColourPlane()) (void)CreateCanvas(extent.cx, extent.cy);

  GlyphCache::Glyph glyph{NewGlyphSurface(extent.cx, extent.cy, colour), extent.cx, extent.cy};
  graphics::Surface& out = *glyph.surface;
  Fill(White);
  font.Draw(text, 0, 0, Black, CanvasTarget(), platform::GlyphSmoothing::Aliased);
  if (HasColourPlane()) {
    for (int y = 0; y < extent.cy; ++y) {
      uint32_t* alpha = out.AlphaRow(y);
      const uint32_t* source = Row(y);
      if (alpha == nullptr || source == nullptr) continue;
      std::copy(source, source + extent.cx, alpha);
    }
  }
  (void)out.SetKind(graphics::SurfaceKind::Alpha);
  return glyph;
}

bool FontSlot::DrawTextSprite(graphics::Sprite& sprite, std::string_view text) {
  if (!canvasMade) (void)ResetCanvas();
  if (text.empty()) return true;

  const core::SystemRecord& record = core::systemRecord;
  int32_t effect = sprite.effect >= 1 ? sprite.effect : record.defaultFontEffect;
  if (effect < FontEffectPlain || effect > FontEffectBorder) effect = FontEffectPlain;
  GlyphCache::Key key;
  key.effect = effect;
  key.colour = sprite.colour;
  if (effect == FontEffectShadow || effect == FontEffectBorder) {
    const bool shadow = effect == FontEffectShadow;
    int32_t chosen = shadow ? sprite.shadowColour : sprite.borderColour;
    if (chosen == -1) chosen = shadow ? record.defaultShadowColour : record.defaultBorderColour;
    key.effectColour = chosen == -1 ? 0 : chosen;  // both unset: black
    key.thickness = std::clamp(shadow ? record.fontShadowThickSize : record.fontBorderThickSize, 0, MaxEffectThickness);
  }
  superSampleFactor = effect == FontEffectPlain ? 1 : SuperSample;

  CheckCacheFont();
  const GlyphCache::Glyph* glyph = nullptr;
  if (cacheEnabled) {
    key.text = std::string(text);
    glyph = glyphCache.Find(key);
  }
  GlyphCache::Glyph rendered;
  if (glyph == nullptr) {
    std::u32string characters = platform::ToUtf32(text);
    rendered = effect == FontEffectPlain
                   ? RenderPlain(characters, sprite.colour)
                   : RenderSmoothed(characters, effect, sprite.colour, key.effectColour, key.thickness);
    if (cacheEnabled) glyphCache.Store(std::move(key), rendered);
    glyph = &rendered;
  }
  sprite.OwnSurface(glyph->surface);
  sprite.width = glyph->width;
  sprite.height = glyph->height;
  sprite.sourceRect = {0, 0, glyph->width, glyph->height};
  return true;
}

}  // namespace text
