/*
 * Keeps each mode icon's sprite in step with the mode flags, remembering only a layer number and a
 * serial in systemRecord.modeIconSprites and resolving them anew on each use. FindIconSprite walks
 * the remembered layer's sprites for that serial, so a deleted layer or sprite just yields null.
 * ShowModeIcon and HideModeIcon take the engine lock themselves. UpdateModeIcons first asks
 * IsIconShown, which takes and releases the lock, and then calls one of them, which takes it
 * again.
 */
#include "text/mode_icons.h"

#include <memory>

#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "graphics/sprite.h"
#include "text/sprite_serials.h"

namespace text {

namespace {

bool ValidIndex(int32_t index) { return index >= 0 && index < core::ModeIconCount; }

// The sprite that shows the icon, when the layer it was attached to still holds it; the caller holds the
// engine lock.
graphics::Sprite* FindIconSprite(const graphics::GraphicLayerManager* manager, const core::ModeIconSprite& shown) {
  // A zero serial means no sprite is remembered, so the layer is not searched.
  if (manager == nullptr || shown.serial == 0) return nullptr;
  const graphics::GraphicLayer* layer = manager->FindLayer(shown.layer);
  if (layer == nullptr) return nullptr;
  for (const auto& sprite : layer->sprites)
    if (sprite != nullptr && sprite->serial.Value() == shown.serial) return sprite.get();
  return nullptr;
}

bool IsIconShown(const graphics::GraphicLayerManager* manager, int32_t index) {
  const core::SystemRecord& record = core::systemRecord;
  const core::ModeIconSprite& shown = record.modeIconSprites[static_cast<size_t>(index)];
  // An entry that is not configured counts as hidden, even while a remembered sprite may still lie
  // on a layer.
  if (!record.modeIconTable[static_cast<size_t>(index)].IsConfigured() || shown.serial == 0) return false;
  graphics::EngineLockHold hold(graphics::engineLock);
  return FindIconSprite(manager, shown) != nullptr;
}

}  // namespace

void ShowModeIcon(graphics::GraphicLayerManager* manager, int32_t index) {
  if (!ValidIndex(index) || manager == nullptr) return;
  core::SystemRecord& record = core::systemRecord;
  const core::ModeIcon& icon = record.modeIconTable[static_cast<size_t>(index)];
  core::ModeIconSprite& shown = record.modeIconSprites[static_cast<size_t>(index)];
  if (!icon.IsConfigured()) return;
  graphics::EngineLockHold hold(graphics::engineLock);
  // Already on its layer: a second sprite is not made.
  if (FindIconSprite(manager, shown) != nullptr) return;
  graphics::GraphicLayer* target = manager->FindLayer(icon.targetLayer);
  graphics::GraphicLayer* source = manager->FindLayer(icon.sourceLayer);
  if (target == nullptr || source == nullptr) return;
  auto sprite = std::make_unique<graphics::Sprite>();
  // On failure the unique_ptr frees the sprite and nothing is recorded.
  if (!sprite->SetFromCharacter(source, icon.character, icon.x, icon.y, 0, 1)) return;
  sprite->kind = graphics::SpriteKind::Image;
  // Read before the move, which leaves `sprite` empty.
  const uint64_t serial = sprite->serial.Value();
  if (!target->AttachSprite(std::move(sprite))) return;
  // Recorded only after the layer accepted the sprite, so a refused attach leaves the icon counted
  // as hidden.
  shown = {icon.targetLayer, serial};
}

void HideModeIcon(graphics::GraphicLayerManager* manager, int32_t index) {
  if (!ValidIndex(index)) return;
  core::ModeIconSprite& shown = core::systemRecord.modeIconSprites[static_cast<size_t>(index)];
  if (shown.serial == 0) return;
  graphics::EngineLockHold hold(graphics::engineLock);
  graphics::Sprite* sprite = FindIconSprite(manager, shown);
  // Forgotten even when the sprite is already gone, so the next ShowModeIcon makes a new one.
  shown = {};
  if (sprite != nullptr) HideAndDeleteSprite(*sprite);
}

void UpdateModeIcons(graphics::GraphicLayerManager* manager, bool autoMode, bool alreadySkipMode, bool skipMode) {
  const bool wanted[] = {autoMode, alreadySkipMode, skipMode};
  const core::SystemRecord& record = core::systemRecord;
  // Covers indexes 0 to 2 only, which are also the positions in `wanted`, so the already-read icon
  // is never touched here.
  for (int32_t index = AutoModeIcon; index <= SkipModeIcon; ++index) {
    // Nothing to look at: no icon configured, and none that could still be on a layer.
    if (!wanted[index] && record.modeIconSprites[static_cast<size_t>(index)].serial == 0) continue;
    const bool shown = IsIconShown(manager, index);
    if (shown == wanted[index]) continue;
    if (shown) {
      HideModeIcon(manager, index);
    } else {
      ShowModeIcon(manager, index);
    }
  }
}

void UpdateModeIconsOfFlags(graphics::GraphicLayerManager* manager, uint8_t autoMode, uint8_t alreadySkipMode,
                            uint8_t skipMode) {
  UpdateModeIcons(manager, autoMode != 0, alreadySkipMode != 0, skipMode != 0);
}

bool IsAlreadyIconShown(const graphics::GraphicLayerManager* manager) { return IsIconShown(manager, AlreadyReadIcon); }

}  // namespace text
