// The key-wait icon: the animated character of the system graphic that shows in the message window while
// a key wait waits for the player, placed by its text layer's settings (KeyWaitIconPositionSet).
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace graphics {
class GraphicLayer;
class GraphicLayerManager;
class Sprite;
class Surface;
}  // namespace graphics

namespace text {

// Where the icon goes, relative to the text layer, with (ox, oy) the layer's icon offsets:
//   0: 30 pixels left of and above the text area's bottom-right corner
//   1: (ox, oy)
//   2: the text area's top-left corner moved by (ox, oy)
//   3: the text area's bottom-right corner moved by (ox, oy)
//   4: the text cursor moved by (ox, oy)
// A placement outside 0 to 4 (the setting is not checked when it is made) is taken as 0. Sums saturate at
// the 32-bit range.
platform::Point KeyWaitIconPosition(const graphics::GraphicLayer& layer);

// A new sprite of the character of the source graphic (the system graphic) at the layer's icon position,
// playing its frames in a loop, visible, attached to the layer, held by the wait (saves leave it out).
// Null when the graphic has no such character or the layer takes no more sprites.
graphics::Sprite* ShowKeyWaitIcon(graphics::GraphicLayer& layer, graphics::Surface& source, int32_t character);

// The sprite, when some layer of the manager still holds it; null for a sprite that is no longer there
// (its layer was deleted meanwhile). The sprite is only compared, never read. The caller holds the engine
// lock for as long as it uses the result.
graphics::Sprite* FindHeldSprite(const graphics::GraphicLayerManager* manager, const graphics::Sprite* sprite);
// Shows or hides a sprite that is still held, and redraws where it lies; false when it is gone.
bool SetHeldSpriteVisible(const graphics::GraphicLayerManager* manager, const graphics::Sprite* sprite, bool show);
// Hides, redraws where it was and deletes a sprite that is still held; nothing for one that is gone.
void DeleteSpriteIfHeld(graphics::GraphicLayerManager* manager, const graphics::Sprite* sprite);

}  // namespace text
