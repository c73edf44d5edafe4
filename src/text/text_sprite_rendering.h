// Rendering text sprites with the font slots, as the sprites and layers beneath call for it through
// graphics/text_sprite_hooks.h.
#pragma once

#include <cstdint>

namespace graphics {
class Sprite;
}  // namespace graphics

namespace text {

// Renders the sprite's one- or two-byte character (RenderCharSprite) or its text (RenderTextSprite) with
// the font slot of that number. A slot number outside 0 to 9 renders nothing. Always true.
bool RenderCharSprite(int32_t slot, graphics::Sprite& sprite);
bool RenderTextSprite(int32_t slot, graphics::Sprite& sprite);

// Largest cell width and line pitch handed to the layout, either way from 0 (pixels): larger values, which
// only a script or a damaged file asks for, are capped so that cursor arithmetic stays inside 32 bits.
constexpr int32_t MaxLayoutCell = 65536;

// A slot's cell width and line pitch, capped to MaxLayoutCell; 0 for a slot number outside 0 to 9.
int32_t SlotCellWidth(int32_t slot);
int32_t SlotLinePitch(int32_t slot);

// Hands the functions above to the sprites and layers (graphics::SetTextSpriteHooks). Called once at
// start-up, before the engine thread runs.
void InstallTextSpriteRendering();

}  // namespace text
