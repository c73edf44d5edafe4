// What the text floor gives the sprites and layers beneath it: rendering a character or a text with a font
// slot, and a slot's cell width and line pitch for placing glyphs.
//
// The text floor installs its functions once at start-up, before the engine thread runs; until then
// nothing is rendered (the sprite keeps no surface and draws nothing) and both measures are 0.
#pragma once

#include <cstdint>

namespace graphics {

class Sprite;

struct TextSpriteHooks {
  // Render the sprite's character (RenderCharSprite) or text (RenderTextSprite) with font slot
  // sprite.fontSlot in the sprite's colours and effect into a surface the sprite owns (Sprite::OwnSurface),
  // and set its width, height and source rectangle.
  void (*renderCharSprite)(Sprite& sprite) = nullptr;
  void (*renderTextSprite)(Sprite& sprite) = nullptr;
  // A slot's cell width (a double-byte character's advance; a single-byte one advances half of it) and
  // line pitch, in pixels.
  int32_t (*cellWidth)(int32_t fontSlot) = nullptr;
  int32_t (*linePitch)(int32_t fontSlot) = nullptr;
};

void SetTextSpriteHooks(const TextSpriteHooks& hooks);

void RenderCharSprite(Sprite& sprite);
void RenderTextSprite(Sprite& sprite);
int32_t FontCellWidth(int32_t fontSlot);
int32_t FontLinePitch(int32_t fontSlot);

}  // namespace graphics
