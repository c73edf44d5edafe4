/*
 * Draws one surface into another through a mask, and darkens a destination by a surface's
 * coverage. Both public drawings first call PrepareKindedBlit, which clips the area and rejects
 * kinds other than Opaque, Alpha and ColourKey. They then walk the clipped rows and choose per
 * pixel by kind. The weights follow one rule in both: 255, or 0x00FFFFFF for an alpha word, keeps
 * the destination pixel, and 0 takes the source pixel in full.
 */
#include "graphics/masked_blit.h"

#include "graphics/blend_rows.h"
#include "graphics/blit_area.h"
#include "graphics/surface.h"

namespace graphics {
namespace {

// d_k := floor(d_k * w_k / 256) for the three channels; fourth byte 0.
uint32_t ScaleByWeights(uint32_t d, uint32_t weights) {
  uint32_t out = 0;
  // A channel of 200 at weight 64 becomes 50. Weight 255 would give 199, but the callers skip that
  // weight before calling.
  for (int shift = 0; shift < 24; shift += 8) out |= ((((d >> shift) & 0xFF) * ((weights >> shift) & 0xFF)) >> 8) << shift;
  return out;
}

// What both masked drawings share: the clipped area, and the source's kind with the weights and colour
// key it draws with. False when nothing is to be drawn.
struct KindedBlit {
  BlitArea area;
  uint32_t transparency = 0;
  SurfaceKind kind = SurfaceKind::Opaque;
  uint32_t opaqueWeight = 0;
  uint32_t key = 0;
};

bool PrepareKindedBlit(const Surface& dest, const Surface& source, int dx, int dy, int sx, int sy, int right,
                       int bottom, int transparency, KindedBlit& blit) {
  if (!ClipBlit(dest, source, dx, dy, sx, sy, right, bottom, blit.area)) return false;
  blit.kind = source.Kind();
  // An Alpha source needs its alpha plane, which is read per pixel below; without it nothing is
  // drawn.
  if (blit.kind == SurfaceKind::Alpha && !source.HasAlphaPlane()) return false;
  if (blit.kind != SurfaceKind::Opaque && blit.kind != SurfaceKind::Alpha && blit.kind != SurfaceKind::ColourKey)
    return false;
  blit.transparency = ClampTransparency(transparency);
  blit.opaqueWeight = blend::OpaqueWeight(blit.transparency);
  blit.key = ColourKeyOf(source);
  return true;
}

}  // namespace

uint32_t LerpByMask(uint32_t oldPixel, uint32_t newPixel, uint32_t maskPixel) {
  return blend::LerpPixel(oldPixel, newPixel, maskPixel);
}

void BlitSurfaceMasked(Surface* dest, int dx, int dy, const Surface* source, int sx, int sy, int right, int bottom,
                       int transparency, const Surface* mask) {
  if (dest == nullptr || source == nullptr || mask == nullptr || !mask->HasColourPlane()) return;
  // The mask is read at destination coordinates, so it must be at least the destination's size.
  if (mask->Width() < dest->Width() || mask->Height() < dest->Height()) return;
  KindedBlit blit;
  if (!PrepareKindedBlit(*dest, *source, dx, dy, sx, sy, right, bottom, transparency, blit)) return;
  const BlitArea& area = blit.area;
  const uint32_t t = blit.transparency;
  const SurfaceKind kind = blit.kind;
  const uint32_t opaqueWeight = blit.opaqueWeight;
  const uint32_t key = blit.key;
  SourceRows rows(*source, *dest, area);
  for (int r = 0; r < area.height; ++r) {
    uint32_t* d = dest->Row(area.dy + r) + area.dx;
    const uint32_t* s = rows.Row(r);
    const uint32_t* m = mask->Row(area.dy + r) + area.dx;
    // The alpha row starts at the picture's column 0, hence the area.sx added to its index; it is
    // read only for Alpha sources.
    const uint32_t* a = source->AlphaRow(area.sy + r);
    for (int i = 0; i < area.width; ++i) {
      switch (kind) {
        case SurfaceKind::Opaque:
          if (opaqueWeight == 255) break;
          // Weight 0 takes the source pixel unmixed; otherwise source and destination are mixed
          // first, and the mask then fades that result into the old pixel.
          d[i] = blend::LerpPixel(d[i], opaqueWeight == 0 ? s[i] : blend::MixByWeight(s[i], d[i], opaqueWeight), m[i]);
          break;
        case SurfaceKind::Alpha: {
          uint32_t weights = blend::AlphaWeightWord(a[area.sx + i], t);
          if (weights == 0x00FFFFFFu) break;
          d[i] = blend::LerpPixel(d[i], weights == 0 ? s[i] : blend::MixByWeights(s[i], d[i], weights), m[i]);
          break;
        }
        default:
          // Only the low three bytes are compared with the key, so the fourth byte never decides
          // whether a pixel is drawn.
          if ((s[i] & 0x00FFFFFFu) != key) d[i] = blend::LerpPixel(d[i], s[i], m[i]);
          break;
      }
    }
  }
}

void DrawCoverage(Surface* dest, int dx, int dy, const Surface* source, int sx, int sy, int right, int bottom,
                  int transparency) {
  if (dest == nullptr || source == nullptr) return;
  KindedBlit blit;
  if (!PrepareKindedBlit(*dest, *source, dx, dy, sx, sy, right, bottom, transparency, blit)) return;
  const BlitArea& area = blit.area;
  const uint32_t t = blit.transparency;
  const SurfaceKind kind = blit.kind;
  const uint32_t opaqueWeight = blit.opaqueWeight;
  const uint32_t key = blit.key;
  SourceRows rows(*source, *dest, area);
  for (int r = 0; r < area.height; ++r) {
    uint32_t* d = dest->Row(area.dy + r) + area.dx;
    const uint32_t* s = rows.Row(r);
    const uint32_t* a = source->AlphaRow(area.sy + r);
    for (int i = 0; i < area.width; ++i) {
      switch (kind) {
        case SurfaceKind::Opaque:
          if (opaqueWeight == 255) break;
          // Each channel keeps the destination's weighted share: weight 64 takes a channel of 200
          // to 50, and weight 0 turns the pixel black.
          d[i] = opaqueWeight == 0 ? 0 : ScaleByWeights(d[i], opaqueWeight * 0x010101u);
          break;
        case SurfaceKind::Alpha: {
          uint32_t weights = blend::AlphaWeightWord(a[area.sx + i], t);
          if (weights == 0x00FFFFFFu) break;
          d[i] = weights == 0 ? 0 : ScaleByWeights(d[i], weights);
          break;
        }
        default:
          // The source colour is read only here, to tell key pixels apart; those leave the
          // destination untouched.
          if ((s[i] & 0x00FFFFFFu) != key) d[i] = 0;
          break;
      }
    }
  }
}

void DrawCoverageClipped(Surface* dest, int x, int y, const Surface* source, int sx, int sy, int right, int bottom,
                         const platform::Rect& clip, int transparency) {
  // When ClipToRect reports nothing to draw, the call ends here.
  if (!ClipToRect(x, y, sx, sy, right, bottom, clip)) return;
  DrawCoverage(dest, x, y, source, sx, sy, right, bottom, transparency);
}

}  // namespace graphics
