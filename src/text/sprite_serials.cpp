/*
 * Finds sprites again by serial with a linear search over every layer's sprites, and deletes them
 * by hiding, invalidating and removing each one found.
 */
#include "text/sprite_serials.h"

#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "graphics/sprite.h"

namespace text {

graphics::Sprite* FindSpriteBySerial(const graphics::GraphicLayerManager* manager, uint64_t serial) {
  if (manager == nullptr || serial == 0) return nullptr;
  for (const auto& layer : manager->Layers())
    for (const auto& sprite : layer->sprites)
      if (sprite != nullptr && sprite->serial.Value() == serial) return sprite.get();
  return nullptr;
}

void HideAndDeleteSprite(graphics::Sprite& sprite) {
  sprite.visible = 0;
  sprite.Invalidate();
  (void)sprite.layer->DeleteSprite(&sprite);
}

void DeleteSpritesBySerial(const graphics::GraphicLayerManager* manager, std::span<const uint64_t> serials) {
  // A single hold of the engine lock covers every lookup and deletion, as FindSpriteBySerial and
  // HideAndDeleteSprite require of their caller.
  graphics::EngineLockHold hold(graphics::engineLock);
  for (const uint64_t serial : serials) {
    graphics::Sprite* sprite = FindSpriteBySerial(manager, serial);
    if (sprite != nullptr) HideAndDeleteSprite(*sprite);
  }
}

}  // namespace text
