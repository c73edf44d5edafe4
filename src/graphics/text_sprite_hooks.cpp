/*
 * Forwards each call to the installed function pointer; a null hook renders nothing and measures
 * 0. SetTextSpriteHooks copies the whole struct, so a later call replaces all four hooks.
 */
#include "graphics/text_sprite_hooks.h"

namespace graphics {
namespace {

// Installed before the engine thread starts and read only afterwards.
TextSpriteHooks installed;

}  // namespace

void SetTextSpriteHooks(const TextSpriteHooks& hooks) { installed = hooks; }

void RenderCharSprite(Sprite& sprite) {
  if (installed.renderCharSprite != nullptr) installed.renderCharSprite(sprite);
}

void RenderTextSprite(Sprite& sprite) {
  if (installed.renderTextSprite != nullptr) installed.renderTextSprite(sprite);
}

int32_t FontCellWidth(int32_t fontSlot) {
  return installed.cellWidth != nullptr ? installed.cellWidth(fontSlot) : 0;
}

int32_t FontLinePitch(int32_t fontSlot) {
  return installed.linePitch != nullptr ? installed.linePitch(fontSlot) : 0;
}

}  // namespace graphics
