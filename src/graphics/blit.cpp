/*
 * Draws a clipped rectangle of a source surface onto a destination by the source's kind: a copy or
 * constant blend, an alpha-plane blend, a keyed copy, or a saturating add or subtract.
 * BlitSurfaceEx clips through ClipBlit, clamps the transparency, settles the kind and runs a row
 * kernel per row, taking source rows from SourceRows. A process-wide atomic rule chooses the
 * packed or per-pixel alpha kernel.
 */
#include "graphics/blit.h"

#include <atomic>
#include <cstring>

#include "graphics/blend_rows.h"
#include "graphics/blit_area.h"
#include "graphics/surface.h"

namespace graphics {
namespace {

std::atomic<AlphaBlendRule> alphaBlendRule{AlphaBlendRule::Packed};

// Opaque kind: a plain copy at transparency 0, otherwise a constant blend.
bool DrawOpaque(Surface& dest, const SourceRows& rows, const BlitArea& area, uint32_t t) {
  // Only t = 256 gives weight 255 ((256 * 255) >> 8 = 255, while t = 255 gives 254), and then
  // nothing is drawn.
  uint32_t w = blend::OpaqueWeight(t);
  if (t > 0 && w == 255) return false;
  for (int r = 0; r < area.height; ++r) {
    uint32_t* d = dest.Row(area.dy + r) + area.dx;
    const uint32_t* s = rows.Row(r);
    // Weight 0 comes from t = 0 and also t = 1 ((1 * 255) >> 8 = 0), so t = 1 copies too but
    // reports false.
    if (w == 0)
      std::memcpy(d, s, static_cast<size_t>(area.width) * 4);
    else
      blend::OpaqueRow(d, s, static_cast<size_t>(area.width), w);
  }
  return t == 0;
}

void DrawAlpha(Surface& dest, const Surface& source, const SourceRows& rows, const BlitArea& area, uint32_t t) {
  // Read once per call, so every row of one blit uses the same rule.
  bool packed = alphaBlendRule.load(std::memory_order_relaxed) == AlphaBlendRule::Packed;
  for (int r = 0; r < area.height; ++r) {
    uint32_t* d = dest.Row(area.dy + r) + area.dx;
    const uint32_t* s = rows.Row(r);
    // The alpha plane is addressed by source coordinates, while the colour rows come from
    // SourceRows indexed from 0.
    const uint32_t* a = source.AlphaRow(area.sy + r) + area.sx;
    if (packed)
      blend::AlphaRowPacked(d, s, a, static_cast<size_t>(area.width), t);
    else
      blend::AlphaRowPerPixel(d, s, a, static_cast<size_t>(area.width), t);
  }
}

}  // namespace

void SetAlphaBlendRule(AlphaBlendRule rule) { alphaBlendRule.store(rule, std::memory_order_relaxed); }

AlphaBlendRule CurrentAlphaBlendRule() { return alphaBlendRule.load(std::memory_order_relaxed); }

bool BlitSurfaceEx(Surface* dest, int dx, int dy, const Surface* source, int sx, int sy, int right, int bottom,
                   int transparency) {
  if (dest == nullptr || source == nullptr) return false;
  BlitArea area;
  if (!ClipBlit(*dest, *source, dx, dy, sx, sy, right, bottom, area)) return false;
  uint32_t t = ClampTransparency(transparency);
  SurfaceKind kind = source->Kind();
  // Add and Sub are gated by the alpha plane; without one they draw as Opaque. Alpha without its plane
  // has nothing to blend by and draws nothing.
  if ((kind == SurfaceKind::Add || kind == SurfaceKind::Sub) && !source->HasAlphaPlane()) kind = SurfaceKind::Opaque;
  if (kind == SurfaceKind::Alpha && !source->HasAlphaPlane()) return false;
  SourceRows rows(*source, *dest, area);
  size_t width = static_cast<size_t>(area.width);
  switch (kind) {
    case SurfaceKind::Opaque:
      return DrawOpaque(*dest, rows, area, t);
    case SurfaceKind::Alpha:
      DrawAlpha(*dest, *source, rows, area, t);
      // Only the Opaque kind can return true; every other kind returns false even when it drew.
      return false;
    case SurfaceKind::ColourKey: {
      // The key is compared with the low 24 bits of each source pixel; the fourth byte is ignored.
      uint32_t key = ColourKeyOf(*source);
      for (int r = 0; r < area.height; ++r) blend::ColourKeyRow(dest->Row(area.dy + r) + area.dx, rows.Row(r), width, key);
      return false;
    }
    case SurfaceKind::Add:
      for (int r = 0; r < area.height; ++r)
        blend::AddRow(dest->Row(area.dy + r) + area.dx, rows.Row(r), source->AlphaRow(area.sy + r) + area.sx, width);
      return false;
    case SurfaceKind::Sub:
      for (int r = 0; r < area.height; ++r)
        blend::SubRow(dest->Row(area.dy + r) + area.dx, rows.Row(r), source->AlphaRow(area.sy + r) + area.sx, width);
      return false;
    default:
      return false;
  }
}

bool BlitSurface(Surface* dest, int dx, int dy, const Surface* source, int sx, int sy, int right, int bottom) {
  return BlitSurfaceEx(dest, dx, dy, source, sx, sy, right, bottom, 0);
}

void BlitSurfaceClipped(Surface* dest, int x, int y, const Surface* source, int sx, int sy, int right, int bottom,
                        const platform::Rect& clip, int transparency) {
  // When ClipToRect fails nothing is drawn; otherwise BlitSurfaceEx clips again against both
  // surfaces, and its result is dropped.
  if (!ClipToRect(x, y, sx, sy, right, bottom, clip)) return;
  BlitSurfaceEx(dest, x, y, source, sx, sy, right, bottom, transparency);
}

}  // namespace graphics
