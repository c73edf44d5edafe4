// Finding sprites again by their serial numbers (graphics::SpriteSerial): for commands that make sprites,
// wait, and then change or delete them, while scripts that run meanwhile may have deleted them with their
// layer.
#pragma once

#include <cstdint>
#include <span>

namespace graphics {
class GraphicLayerManager;
class Sprite;
}  // namespace graphics

namespace text {

// The sprite with that serial in any layer of the manager; null when it is gone (or the manager is null,
// or the serial is 0). The caller holds the engine lock for as long as it uses the result.
graphics::Sprite* FindSpriteBySerial(const graphics::GraphicLayerManager* manager, uint64_t serial);
// Hides the sprite, redraws where it was and deletes it from its layer. The caller holds the engine lock
// and found the sprite in its layer.
void HideAndDeleteSprite(graphics::Sprite& sprite);
// Hides, redraws away and deletes every listed sprite that a layer still holds; takes the engine lock.
void DeleteSpritesBySerial(const graphics::GraphicLayerManager* manager, std::span<const uint64_t> serials);

}  // namespace text
