/*
 * Records pages of message-window text into a fixed ring of entries and reads them back oldest
 * first. Record scans the listed layers under the engine lock, makes each suitable sprite into a
 * HistoryItem through ItemOf, and marks the layer recorded, so a page is taken once. Append writes
 * at writeIndex and moves startIndex once the ring has wrapped. Names from AppendPendingVoiceName
 * wait until the next written entry takes them.
 */
#include "text/history_ring.h"

#include <utility>

#include "graphics/engine_lock.h"
#include "graphics/graphic_layer.h"
#include "graphics/layer_manager.h"
#include "graphics/sprite.h"

namespace text {
namespace {

// An entry's item capacity must cover every sprite of HistoryLayerCapacity full layers.
static_assert(HistoryEntryItemCapacity == HistoryLayerCapacity * graphics::MaxSpritesPerLayer);

int32_t KindOf(const graphics::Sprite& sprite) { return static_cast<int32_t>(sprite.kind); }

// The item a sprite gives, if any.
std::optional<HistoryItem> ItemOf(const graphics::GraphicLayer& layer, const graphics::Sprite& sprite) {
  const int32_t kind = KindOf(sprite);
  HistoryItem item;
  item.layer = layer.number;
  item.kind = kind;
  item.x = sprite.x - layer.textRect.left;
  item.y = sprite.y - layer.textRect.top;
  // Line markers are kept even when invisible, and they carry no font or colour.
  if (kind == HistoryNewLineKind) return item;
  if (sprite.visible == 0) return std::nullopt;
  if (kind == HistoryCharacterKind) {
    // A character sprite that holds a text string, or an empty character, gives no item.
    if (!sprite.text.empty() || sprite.character[0] == '\0') return std::nullopt;
    item.character = sprite.character;
  } else if (kind != HistoryOriginalGlyphKind && kind != HistoryGraphicGlyphKind) {
    return std::nullopt;
  }
  item.fontOrGlyph = sprite.fontSlot;
  item.colour = static_cast<int32_t>(sprite.colour);
  return item;
}

}  // namespace

bool IsHistoryItemKind(int32_t kind) {
  return kind == HistoryCharacterKind || kind == HistoryOriginalGlyphKind || kind == HistoryGraphicGlyphKind ||
         kind == HistoryNewLineKind;
}

HistoryRing::HistoryRing() : entries(static_cast<size_t>(HistoryRingSize)) {}

void HistoryRing::Clear() {
  for (HistoryEntry& entry : entries) entry = HistoryEntry{};
  startIndex = 0;
  writeIndex = 0;
  pendingVoiceNames.reset();
}

bool HistoryRing::Record(graphics::GraphicLayerManager* manager, std::span<const int32_t> layerNumbers) {
  if (manager == nullptr) return true;
  graphics::EngineLockHold hold(graphics::engineLock);
  bool any = false;
  for (int32_t number : layerNumbers) {
    const graphics::GraphicLayer* layer = manager->FindLayer(number);
    if (layer == nullptr || layer->recordedInHistory == 1) continue;
    for (const auto& sprite : layer->sprites)
      if (sprite != nullptr && IsHistoryItemKind(KindOf(*sprite))) any = true;
  }
  // Without any history-kind sprite, no layer is marked recorded, so a later call on the same page
  // still records it.
  if (!any) return true;

  HistoryEntry entry;
  for (int32_t number : layerNumbers) {
    graphics::GraphicLayer* layer = manager->FindLayer(number);
    if (layer == nullptr || layer->recordedInHistory == 1) continue;
    for (const auto& sprite : layer->sprites) {
      if (sprite == nullptr) continue;
      if (std::optional<HistoryItem> item = ItemOf(*layer, *sprite)) entry.items.push_back(*item);
    }
    // A layer is marked even when none of its sprites gave an item.
    layer->recordedInHistory = 1;
  }
  if (entry.items.empty()) return true;
  entry.voiceNames = std::move(pendingVoiceNames);
  // A moved-from optional may still hold a value, so it is reset explicitly.
  pendingVoiceNames.reset();
  Append(std::move(entry));
  return true;
}

void HistoryRing::Append(HistoryEntry entry) {
  entries[static_cast<size_t>(writeIndex)] = std::move(entry);
  writeIndex += 1;
  if (writeIndex >= HistoryRingSize) {
    writeIndex = 0;
    startIndex = 1;
  }
  // For example, the append at writeIndex 999 wraps it to 0 and sets startIndex to 1; the next
  // append gives writeIndex 1 and startIndex 2, so ShownCount is (1 - 2 + 1000) % 1000 = 999.
  if (startIndex != 0) startIndex = (writeIndex + 1) % HistoryRingSize;
}

int32_t HistoryRing::ShownCount() const { return (writeIndex - startIndex + HistoryRingSize) % HistoryRingSize; }

const HistoryEntry& HistoryRing::Shown(int32_t i) const {
  return entries[static_cast<size_t>((startIndex + i) % HistoryRingSize)];
}

void HistoryRing::AppendPendingVoiceName(std::string_view name) {
  if (!pendingVoiceNames.has_value()) {
    pendingVoiceNames = std::string(name);
    return;
  }
  pendingVoiceNames->push_back('\t');
  pendingVoiceNames->append(name);
}

}  // namespace text
