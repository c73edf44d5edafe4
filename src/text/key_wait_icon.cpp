/*
 * Places the key-wait icon on a message layer and handles the sprites a wait holds.
 * KeyWaitIconPosition picks the icon's point from the layer's placement setting. ShowKeyWaitIcon
 * builds a looping animated sprite there and attaches it to the layer. The held-sprite helpers
 * find a sprite by address among every layer's sprites before showing, hiding or deleting it, each
 * under the engine lock.
 */
#include "text/key_wait_icon.h"

#include <memory>

#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "graphics/rect_math.h"
#include "graphics/sprite.h"
#include "text/sprite_serials.h"

namespace text {

namespace {

// Animation mode of the icon: its frames play in a loop.
constexpr int32_t LoopingAnimation = 2;
// Placement 0 puts the icon this far left of and above the text area's bottom-right corner.
constexpr int32_t DefaultIconInset = 30;

}  // namespace

platform::Point KeyWaitIconPosition(const graphics::GraphicLayer& layer) {
  using graphics::AddSaturated;
  const int32_t ox = layer.keyWaitIconOffsetX;
  const int32_t oy = layer.keyWaitIconOffsetY;
  const platform::Rect& text = layer.textRect;
  // Placement 3 with offsets (5, -5) and a text area ending at (600, 400) gives (605, 395); any
  // other unlisted value, such as 0, gives (570, 370). The sums saturate rather than wrap.
  switch (layer.keyWaitIconPlacement) {
    case 1:
      return {ox, oy};
    case 2:
      return {AddSaturated(text.left, ox), AddSaturated(text.top, oy)};
    case 3:
      return {AddSaturated(text.right, ox), AddSaturated(text.bottom, oy)};
    case 4:
      return {AddSaturated(layer.cursorX, ox), AddSaturated(layer.cursorY, oy)};
    default:
      return {AddSaturated(text.right, -DefaultIconInset), AddSaturated(text.bottom, -DefaultIconInset)};
  }
}

graphics::Sprite* ShowKeyWaitIcon(graphics::GraphicLayer& layer, graphics::Surface& source, int32_t character) {
  const platform::Point at = KeyWaitIconPosition(layer);
  auto icon = std::make_unique<graphics::Sprite>();
  if (!icon->SetFromCharacter(&source, character, at.x, at.y, LoopingAnimation, 1)) return nullptr;
  icon->heldByWait = 1;
  // The pointer is taken before the move, since the unique_ptr is empty afterwards.
  graphics::Sprite* shown = icon.get();
  // The sprite is built without the lock, which is held only while it is attached to the layer.
  graphics::EngineLockHold hold(graphics::engineLock);
  if (!layer.AttachSprite(std::move(icon))) return nullptr;
  return shown;
}

// The sprite is matched by address against every layer's sprites, so a sprite no longer on any
// layer gives null rather than being touched.
graphics::Sprite* FindHeldSprite(const graphics::GraphicLayerManager* manager, const graphics::Sprite* sprite) {
  if (manager == nullptr || sprite == nullptr) return nullptr;
  for (const auto& layer : manager->Layers())
    for (const auto& held : layer->sprites)
      if (held.get() == sprite) return held.get();
  return nullptr;
}

bool SetHeldSpriteVisible(const graphics::GraphicLayerManager* manager, const graphics::Sprite* sprite, bool show) {
  graphics::EngineLockHold hold(graphics::engineLock);
  graphics::Sprite* held = FindHeldSprite(manager, sprite);
  if (held == nullptr) return false;
  held->visible = show ? 1 : 0;
  held->Invalidate();
  return true;
}

void DeleteSpriteIfHeld(graphics::GraphicLayerManager* manager, const graphics::Sprite* sprite) {
  graphics::EngineLockHold hold(graphics::engineLock);
  graphics::Sprite* held = FindHeldSprite(manager, sprite);
  if (held != nullptr) HideAndDeleteSprite(*held);
}

}  // namespace text
