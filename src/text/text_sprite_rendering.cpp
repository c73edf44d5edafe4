/*
 * Connects the font slots to the graphics layer: each render hook looks up the sprite's own font
 * slot and draws its character or text with it, and the size hooks report a slot's cell width and
 * line pitch, capped to MaxLayoutCell.
 */
#include "text/text_sprite_rendering.h"

#include <algorithm>
#include <string_view>

#include "graphics/sprite.h"
#include "graphics/text_sprite_hooks.h"
#include "text/font_slot.h"

namespace text {

bool RenderCharSprite(int32_t slot, graphics::Sprite& sprite) {
  FontSlot* fontSlot = FindFontSlot(slot);
  if (fontSlot == nullptr) return true;
  const char* bytes = sprite.character.data();
  // The character runs up to the first zero byte, at most two bytes; an empty buffer is drawn as
  // an empty string.
  std::string_view character(bytes, bytes[0] == '\0' ? 0 : bytes[1] == '\0' ? 1 : 2);
  return fontSlot->DrawTextSprite(sprite, character);
}

bool RenderTextSprite(int32_t slot, graphics::Sprite& sprite) {
  FontSlot* fontSlot = FindFontSlot(slot);
  if (fontSlot == nullptr) return true;
  return fontSlot->DrawTextSprite(sprite, sprite.text);
}

int32_t SlotCellWidth(int32_t slot) {
  const FontSlot* fontSlot = FindFontSlot(slot);
  return fontSlot != nullptr ? std::clamp(fontSlot->cellWidth, -MaxLayoutCell, MaxLayoutCell) : 0;
}

int32_t SlotLinePitch(int32_t slot) {
  const FontSlot* fontSlot = FindFontSlot(slot);
  return fontSlot != nullptr ? std::clamp(fontSlot->linePitch, -MaxLayoutCell, MaxLayoutCell) : 0;
}

void InstallTextSpriteRendering() {
  graphics::TextSpriteHooks hooks;
  // The render hooks take the slot from the sprite itself and drop the result.
  hooks.renderCharSprite = [](graphics::Sprite& sprite) { (void)RenderCharSprite(sprite.fontSlot, sprite); };
  hooks.renderTextSprite = [](graphics::Sprite& sprite) { (void)RenderTextSprite(sprite.fontSlot, sprite); };
  hooks.cellWidth = SlotCellWidth;
  hooks.linePitch = SlotLinePitch;
  graphics::SetTextSpriteHooks(hooks);
}

}  // namespace text
