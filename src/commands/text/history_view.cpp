/*
 * Lays out one history entry's items as new glyph sprites plus a voice replay area, moves them on
 * later layouts, clips them at a dedicated window's bottom and deletes them again.
 * LayoutHistoryEntry runs PlaceGlyphs, which creates sprites only while the view is not yet laid
 * out and otherwise changes only their y. It then runs PlaceVoiceArea, which adds or finds the
 * replay area and its two icons, placed through PlaceVoiceIcon. The view's sprites, blockOffsets,
 * bounds and icons are the shared state; blockOffsets are fixed on the first layout and reused by
 * every later move. Sprite changes happen under the engine lock, and ClearHistoryEntryLayout
 * resets the view so the next layout builds everything anew.
 */
#include "commands/text/history_view.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "graphics/engine_lock.h"
#include "graphics/graphic_layer.h"
#include "graphics/layer_manager.h"
#include "graphics/sprite.h"
#include "platform/saturate.h"
#include "text/select_area_manager.h"

namespace text {
namespace {

using platform::SaturateToInt32;

// Line markers and kinds that IsHistoryItemKind rejects make no sprite.
bool IsGlyph(int32_t kind) { return kind != HistoryNewLineKind && IsHistoryItemKind(kind); }

// Non-finite values give 0; finite ones are clamped to ±2e9 first so the int64 cast cannot
// overflow, then truncated toward zero (3.7 → 3, -3.7 → -3).
int32_t Trunc(double value) {
  return std::isfinite(value) ? SaturateToInt32(static_cast<int64_t>(std::clamp(value, -2.0e9, 2.0e9))) : 0;
}

// A new glyph sprite for the item at (x, y); null when the item gives none.
std::unique_ptr<graphics::Sprite> MakeGlyph(const HistoryItem& item, int32_t x, int32_t y, uint32_t colour) {
  auto sprite = std::make_unique<graphics::Sprite>();
  if (item.kind == HistoryCharacterKind) {
    // A character item holds one or two bytes: length 2 when the second byte is set, so {'a',
    // '\0'} gives "a".
    if (item.character[0] == '\0') return nullptr;
    const size_t length = item.character[1] != '\0' ? 2 : 1;
    if (!sprite->SetCharacter(std::string_view(item.character.data(), length), x, y, item.fontOrGlyph, colour, -1,
                              -1, -1))
      return nullptr;
  } else if (item.kind == HistoryOriginalGlyphKind) {
    (void)sprite->SetOriginalFontGlyph(item.fontOrGlyph, x, y, colour, -1, -1, -1);
  } else {
    (void)sprite->SetGraphicFontGlyph(item.fontOrGlyph, x, y);
  }
  // The two font-glyph kinds keep the sprite whatever their setters returned.
  return sprite;
}

// The pointer is taken before ownership moves to the layer; null when the layer does not accept
// the sprite.
graphics::Sprite* Attach(graphics::GraphicLayer& layer, std::unique_ptr<graphics::Sprite> sprite) {
  graphics::Sprite* kept = sprite.get();
  return layer.AttachSprite(std::move(sprite)) ? kept : nullptr;
}

// The caller's slot is nulled in every case, so a later clear cannot delete the same sprite twice.
void DeleteSprite(graphics::Sprite*& sprite) {
  if (sprite != nullptr && sprite->layer != nullptr) (void)sprite->layer->DeleteSprite(sprite);
  sprite = nullptr;
}

// The first box replaces the zeroed bounds rather than joining them: box {10,5,20,15} gives
// {10,5,20,15}, not {0,0,20,15}.
void Grow(platform::Rect& bounds, bool& any, const platform::Rect& box) {
  if (!any) {
    bounds = box;
    any = true;
    return;
  }
  bounds.left = std::min(bounds.left, box.left);
  bounds.top = std::min(bounds.top, box.top);
  bounds.right = std::max(bounds.right, box.right);
  bounds.bottom = std::max(bounds.bottom, box.bottom);
}

// The layer an item is laid out on: the history layer in a dedicated window, else the item's own layer.
graphics::GraphicLayer* TargetOf(const HistoryItem& item, const HistoryLayoutSettings& settings) {
  if (settings.dedicated) return settings.historyLayer;
  // In the message window a layer unknown to the manager gives null, and the item is skipped.
  return settings.manager != nullptr ? settings.manager->FindLayer(item.layer) : nullptr;
}

void MarkGroupLayer(int32_t layer, const HistoryLayoutSettings& settings, std::vector<uint8_t>* marks) {
  if (marks == nullptr) return;
  // Every group place holding this layer number is marked; places beyond the marks vector's size
  // are ignored.
  for (size_t i = 0; i < settings.group.size() && i < marks->size(); ++i)
    if (settings.group[i] == layer) (*marks)[i] = 1;
}

// The walk over the items: makes the glyph sprites (first layout) or moves them, and measures the view.
// Returns the layer the last glyph went onto (null when none did).
graphics::GraphicLayer* PlaceGlyphs(HistoryView& view, int32_t accumulated, const HistoryLayoutSettings& settings,
                                    std::vector<uint8_t>* groupMarks, bool visible) {
  const std::vector<HistoryItem>& items = view.entry->items;
  // laidOut is set only after this walk returns, so the per-item vectors are sized to the items
  // once, on the first layout.
  const bool first = !view.laidOut;
  if (first) {
    view.sprites.assign(items.size(), nullptr);
    view.blockOffsets.assign(items.size(), 0);
  }
  const uint32_t colour = view.entry->voiceNames.has_value() ? settings.colourWithVoice : settings.colourWithoutVoice;
  bool any = false;
  // Bounds and right edges are measured afresh on each layout from the sprites that exist.
  view.bounds = {};
  view.firstLineRight = 0;
  view.lastRight = 0;
  // In a dedicated window each new source layer's items are stacked below everything placed so
  // far; the offset is computed only on the first layout.
  int64_t block = 0;
  int32_t lineStart = 0;
  // True at the start in a dedicated window, so the first glyph's x becomes the line start.
  bool newLine = settings.dedicated;
  graphics::GraphicLayer* last = nullptr;
  const int32_t* previousLayer = nullptr;
  for (size_t i = 0; i < items.size(); ++i) {
    const HistoryItem& item = items[i];
    if (previousLayer == nullptr || *previousLayer != item.layer) {
      // Example: if the first layer's glyphs reach bottom 48, every item of the next layer gets
      // block 48. The rows margin is not yet added here.
      if (first && settings.dedicated && previousLayer != nullptr) block = any ? view.bounds.bottom : 0;
      if (settings.dedicated) newLine = true;
      if (!settings.dedicated) MarkGroupLayer(item.layer, settings, groupMarks);
      previousLayer = &item.layer;
    }
    // Stored for every item, markers included, so offsets stay indexed like items.
    if (first) view.blockOffsets[i] = SaturateToInt32(block);
    if (item.kind == HistoryNewLineKind) {
      newLine = true;
      continue;
    }
    if (!IsGlyph(item.kind)) continue;
    if (newLine) {
      // After a line marker, or a layer change in a dedicated window, the next glyph's x is
      // subtracted from its line's glyphs: x 40 and 64 with text left 10 give sprites at 10 and
      // 34.
      lineStart = item.x;
      newLine = false;
    }
    graphics::GraphicLayer* target = TargetOf(item, settings);
    if (target == nullptr) continue;
    const int32_t b = view.blockOffsets[i];
    // Text area top + accumulated + block offset + item y, summed in 64 bits and then saturated.
    const int32_t y = SaturateToInt32(int64_t{target->textRect.top} + accumulated + b + item.y);
    graphics::Sprite*& sprite = view.sprites[i];
    if (first) {
      // x is set only on the first layout; later layouts change only y.
      const int32_t x = SaturateToInt32(int64_t{target->textRect.left} - lineStart + item.x);
      sprite = Attach(*target, MakeGlyph(item, x, y, colour));
    } else if (sprite != nullptr) {
      // Invalidated before y changes and again after the move.
      sprite->Invalidate();
      sprite->y = y;
    }
    if (sprite == nullptr) continue;
    sprite->visible = visible ? 1 : 0;
    sprite->Invalidate();
    // Bounds are kept in item coordinates: item x, and item y plus the block offset.
    const int32_t top = SaturateToInt32(int64_t{item.y} + b);
    Grow(view.bounds, any,
         {item.x, top, SaturateToInt32(int64_t{item.x} + sprite->width), SaturateToInt32(int64_t{top} + sprite->height)});
    const int32_t right = SaturateToInt32(int64_t{sprite->x} + sprite->width);
    view.lastRight = right;
    // Only glyphs in the first block with item y 0 count as the first line.
    if (b == 0 && item.y == 0 && right > view.firstLineRight) view.firstLineRight = right;
    last = target;
  }
  // Added even when no glyph was placed: bounds stay zero and the bottom becomes the margin, e.g.
  // 30, which Height then returns.
  view.bounds.bottom = SaturateToInt32(int64_t{view.bounds.bottom} + settings.rowsMargin);
  return last;
}

// The voice icon's sprites (first layout) or their new place, and the replay area's rectangle.
void PlaceVoiceArea(HistoryView& view, graphics::GraphicLayer& target, int32_t accumulated,
                    const HistoryLayoutSettings& settings, SelectAreaManager& areas, int32_t areaNumber,
                    bool visible) {
  SelectArea* area = nullptr;
  // The first layout adds area areaNumber and remembers it; later layouts find it by that number
  // and ignore areaNumber.
  if (view.voiceAreaNumber < 0) {
    area = areas.AddArea(areaNumber);
    view.voiceAreaNumber = areaNumber;
  } else {
    area = areas.FindArea(view.voiceAreaNumber);
  }
  if (area == nullptr) return;
  graphics::GraphicLayer* source =
      settings.iconSet && settings.manager != nullptr ? settings.manager->FindLayer(settings.iconLayer) : nullptr;
  int32_t iconWidth = 0;
  const int32_t characters[2] = {settings.iconCharacter, settings.iconHoverCharacter};
  // Index 0 is the normal icon, 1 the hover icon. An icon that could not be made stays null and is
  // tried again on the next layout.
  for (size_t k = 0; k < 2; ++k) {
    graphics::Sprite*& icon = view.icons[k];
    if (icon == nullptr) {
      if (source == nullptr || characters[k] < 0) continue;
      auto made = std::make_unique<graphics::Sprite>();
      if (!made->SetFromCharacter(source, characters[k], 0, 0, 0, 0)) continue;
      icon = Attach(target, std::move(made));
      if (icon == nullptr) continue;
    }
    icon->Invalidate();
    const platform::Point at = PlaceVoiceIcon(settings.iconPositionType, icon->width, icon->height, view.bounds,
                                              view.firstLineRight, view.lastRight, settings.rowsMargin);
    icon->x = SaturateToInt32(int64_t{at.x} + settings.iconOffset.x + target.textRect.left);
    icon->y = SaturateToInt32(int64_t{at.y} + settings.iconOffset.y + target.textRect.top + accumulated);
    // Only the normal icon shows; the hover one stays hidden here.
    icon->visible = visible && k == 0 ? 1 : 0;
    icon->Invalidate();
    // Ends as the width of the last icon that exists, and widens the area to the left by that
    // much.
    iconWidth = icon->width;
  }
  area->normalSprite = view.icons[0];
  area->focusSprite = view.icons[1];
  // The layer's position is a double, truncated before the text area's origin is added.
  const int64_t x0 = int64_t{Trunc(target.x)} + target.textRect.left;
  const int64_t y0 = int64_t{Trunc(target.y)} + target.textRect.top;
  if (settings.dedicated) {
    // Covers the entry's text, widened left by the icon: x0 100, icon 24, bounds {0,0,300,78},
    // margin 30, accumulated 50, y0 20 give {76,70,400,118}.
    area->SetRect(SaturateToInt32(x0 - iconWidth + view.bounds.left),
                  SaturateToInt32(y0 + accumulated + view.bounds.top), SaturateToInt32(x0 + view.bounds.right),
                  SaturateToInt32(y0 + accumulated + view.bounds.bottom - settings.rowsMargin));
  } else {
    // In the message window the area is the layer's whole text rectangle, widened left by the
    // icon.
    area->SetRect(SaturateToInt32(x0 - iconWidth), SaturateToInt32(y0),
                  SaturateToInt32(int64_t{Trunc(target.x)} + target.textRect.right),
                  SaturateToInt32(int64_t{Trunc(target.y)} + target.textRect.bottom));
  }
}

}  // namespace

void LayoutHistoryEntry(HistoryView& view, int32_t accumulated, const HistoryLayoutSettings& settings,
                        std::vector<uint8_t>* groupMarks, SelectAreaManager& areas, int32_t areaNumber,
                        bool visible) {
  // An empty entry is left untouched and stays not laid out.
  if (view.entry == nullptr || view.entry->items.empty()) return;
  graphics::EngineLockHold hold(graphics::engineLock);
  graphics::GraphicLayer* target = PlaceGlyphs(view, accumulated, settings, groupMarks, visible);
  view.laidOut = true;
  // With no glyph placed, the icon and area go onto the history layer.
  if (target == nullptr) target = settings.historyLayer;
  if (view.entry->voiceNames.has_value() && target != nullptr)
    PlaceVoiceArea(view, *target, accumulated, settings, areas, areaNumber, visible);
}

platform::Point PlaceVoiceIcon(int32_t type, int32_t width, int32_t height, const platform::Rect& bounds,
                               int32_t firstLineRight, int32_t lastRight, int32_t rowsMargin) {
  // Centre within the text without the margin: bottom 78, margin 30, top 0, height 20 give (48/2)
  // - 10 = 14; down gives 78 - 20 - 30 = 28.
  const int32_t middle = SaturateToInt32((int64_t{bounds.bottom} - rowsMargin - bounds.top) / 2 - height / 2);
  const int32_t down = SaturateToInt32(int64_t{bounds.bottom} - height - rowsMargin);
  const int32_t left = SaturateToInt32(-int64_t{width});
  // Types 1–2 sit at x 0, 3–5 at the text's right, 6 after the first line, 7 after the last glyph,
  // 8–10 one icon width left of x 0.
  switch (type) {
    case 1: return {0, middle};
    case 2: return {0, down};
    case 3: return {bounds.right, 0};
    case 4: return {bounds.right, middle};
    case 5: return {bounds.right, down};
    case 6: return {firstLineRight, 0};
    case 7: return {lastRight, down};
    case 8: return {left, 0};
    case 9: return {left, middle};
    case 10: return {left, down};
    default: return {0, 0};
  }
}

void ClipHistoryEntry(HistoryView& view, SelectAreaManager& areas, const graphics::GraphicLayer& historyLayer,
                      bool completeOnly) {
  // Not laid out: nothing to clip.
  if (!view.laidOut) return;
  graphics::EngineLockHold hold(graphics::engineLock);
  const int64_t edge = historyLayer.textRect.bottom;
  bool cut = false;
  for (graphics::Sprite* sprite : view.sprites) {
    if (sprite == nullptr) continue;
    // Sprite y already includes the text area's top, so it is compared with the text bottom
    // directly: y 460, height 24, edge 480 give 484, hidden.
    const bool shows = int64_t{sprite->y} + sprite->height <= edge;
    sprite->visible = shows ? 1 : 0;
    sprite->Invalidate();
    cut = cut || !shows;
  }
  if (completeOnly && cut) {
    for (graphics::Sprite* sprite : view.sprites)
      if (sprite != nullptr) sprite->visible = 0;
  }
  SelectArea* area = view.voiceAreaNumber >= 0 ? areas.FindArea(view.voiceAreaNumber) : nullptr;
  if (area == nullptr) return;
  const graphics::Sprite* icon = view.icons[0] != nullptr ? view.icons[0] : view.icons[1];
  // The area is only ever disabled here, never re-enabled.
  if (icon != nullptr && int64_t{icon->y} + icon->height > edge) area->disabled = 1;
  // The edge is moved by the layer's truncated y, as the area's rectangle was; the bottom only
  // ever moves up.
  area->rect.bottom = std::min(area->rect.bottom, SaturateToInt32(edge + Trunc(historyLayer.y)));
}

void ClearHistoryEntryLayout(HistoryView& view, SelectAreaManager& areas) {
  graphics::EngineLockHold hold(graphics::engineLock);
  for (graphics::Sprite*& sprite : view.sprites) DeleteSprite(sprite);
  for (graphics::Sprite*& icon : view.icons) DeleteSprite(icon);
  // The number is reset so the next layout adds a new area.
  if (view.voiceAreaNumber >= 0) areas.RemoveArea(view.voiceAreaNumber);
  view.voiceAreaNumber = -1;
  view.sprites.clear();
  view.blockOffsets.clear();
  view.bounds = {};
  view.laidOut = false;
}

}  // namespace text
