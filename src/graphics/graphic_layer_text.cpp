// GraphicLayer: the text cursor and the placement of glyph sprites inside the text rectangle.
#include <algorithm>
#include <memory>

#include "graphics/engine_lock.h"
#include "graphics/graphic_layer.h"
#include "graphics/text_sprite_hooks.h"
#include "platform/codepage.h"

namespace graphics {
namespace {

// Only all four edges zero means there is no text area; a rectangle such as (0, 0, 0, 10) counts
// as set.
bool NoTextRect(const platform::Rect& rect) {
  return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
}

}  // namespace

void GraphicLayer::ResetTextCursor() {
  cursorX = textRect.left;
  cursorY = textRect.top;
  // Making preWrapPosition equal to the cursor means the next NewLine feeds a line rather than
  // being absorbed.
  preWrapPosition = {cursorX, cursorY};
}

void GraphicLayer::ClearText() {
  ResetTextCursor();
  textAreaFull = 0;
  {
    EngineLockHold hold(engineLock);
    for (auto& sprite : sprites) {
      // Slots are reset in place and left empty; sprites of other kinds keep their slots.
      if (sprite == nullptr) continue;
      SpriteKind kind = sprite->kind;
      if (kind != SpriteKind::Text && kind != SpriteKind::OriginalFontGlyph && kind != SpriteKind::GraphicFontGlyph &&
          kind != SpriteKind::NewLineMarker)
        continue;
      sprite->Invalidate();
      sprite.reset();
    }
  }
  recordedInHistory = 0;
}

// For example, with textRect (0, 0, 640, 480), the cursor at (600, 0), advance 24, wrapWidth 24
// and lineHeight 28: cursorX becomes 624, and 624 + 24 ≥ 640 wraps the line to (0, 28). Since 28 +
// 28 < 480, the area is not full. preWrapPosition stays (624, 0), so a NewLine that follows is
// absorbed.
void GraphicLayer::AdvanceCursor(int32_t advance, int32_t wrapWidth, int32_t lineHeight) {
  cursorX += advance;
  preWrapPosition = {cursorX, cursorY};
  if (NoTextRect(textRect) || cursorX + wrapWidth < textRect.right) return;
  cursorX = textRect.left;
  cursorY += lineHeight;
  // Full means another line would reach the bottom edge. Only ClearText clears the flag.
  if (cursorY + lineHeight >= textRect.bottom) textAreaFull = 1;
}

bool GraphicLayer::PutCharacter(std::string_view characterBytes, int32_t slot, uint32_t textColour,
                                int32_t fontEffect, int32_t shadow, int32_t border) {
  auto sprite = std::make_unique<Sprite>();
  // On failure the sprite is freed and the cursor stays where it is.
  if (!sprite->SetCharacter(characterBytes, cursorX, cursorY, slot, textColour, fontEffect, shadow, border))
    return false;
  sprite->visible = 1;
  // The width is read before the sprite is moved into the table.
  int32_t spriteWidth = sprite->width;
  if (!AttachSprite(std::move(sprite))) return false;
  int32_t cell = FontCellWidth(slot);
  // With no usable cell, the sprite's own width is used. Otherwise a lead byte (a two-byte
  // character) advances a whole cell and any other byte half a cell; a 24-pixel cell advances 24
  // or 12. The wrap test always allows a whole cell.
  int32_t advance = cell < 1 ? spriteWidth
                    : platform::IsLeadByte(static_cast<uint8_t>(characterBytes[0])) ? cell
                                                                                     : cell / 2;
  AdvanceCursor(advance, cell, FontLinePitch(slot));
  return true;
}

bool GraphicLayer::PutCharacterCurrentFont(std::string_view characterBytes) {
  return PutCharacter(characterBytes, fontSlot, static_cast<uint32_t>(textColour), fontEffect, shadowColour,
                      borderColour);
}

bool GraphicLayer::PutCharacterWithFont(std::string_view characterBytes, int32_t slot) {
  return PutCharacter(characterBytes, slot, static_cast<uint32_t>(textColour), fontEffect, shadowColour,
                      borderColour);
}

bool GraphicLayer::PlaceGlyph(std::unique_ptr<Sprite> glyph) {
  glyph->visible = 1;
  int32_t glyphWidth = glyph->width, glyphHeight = glyph->height;
  if (!AttachSprite(std::move(glyph))) return false;
  // The glyph is placed whatever its setter returned; only attaching decides the result. The
  // advance is also used as the wrap width, so a wide glyph wraps before it would cross the right
  // edge.
  int32_t advance = std::max(glyphWidth, FontCellWidth(fontSlot));
  AdvanceCursor(advance, advance, std::max(glyphHeight, FontLinePitch(fontSlot)));
  return true;
}

bool GraphicLayer::PutGraphicFontGlyph(int32_t code) {
  auto sprite = std::make_unique<Sprite>();
  (void)sprite->SetGraphicFontGlyph(code, cursorX, cursorY);
  return PlaceGlyph(std::move(sprite));
}

bool GraphicLayer::PutOriginalFontGlyphWithColours(int32_t code, uint32_t textColour, int32_t fontEffect,
                                                   int32_t shadow, int32_t border) {
  auto sprite = std::make_unique<Sprite>();
  (void)sprite->SetOriginalFontGlyph(code, cursorX, cursorY, textColour, fontEffect, shadow, border);
  return PlaceGlyph(std::move(sprite));
}

bool GraphicLayer::PutOriginalFontGlyph(int32_t code) {
  return PutOriginalFontGlyphWithColours(code, static_cast<uint32_t>(textColour), fontEffect, shadowColour,
                                         borderColour);
}

// Places text at the given point and neither reads nor moves the cursor.
Sprite* GraphicLayer::AddTextSprite(std::string_view textBytes, int32_t slot, uint32_t textColour, int32_t atX,
                                    int32_t atY, int32_t fontEffect, int32_t shadow, int32_t border) {
  auto sprite = std::make_unique<Sprite>();
  (void)sprite->SetText(textBytes, atX, atY, slot, textColour, fontEffect, shadow, border);
  Sprite* added = sprite.get();
  // The lock is held so that added stays in the table between attaching and dirtying. The explicit
  // Invalidate also covers a sprite whose visible value is not 1, which AttachSprite leaves
  // undirtied.
  EngineLockHold hold(engineLock);
  if (!AttachSprite(std::move(sprite))) return nullptr;
  added->Invalidate();
  return added;
}

bool GraphicLayer::PutNewLineMarker() {
  auto sprite = std::make_unique<Sprite>();
  // The marker stays invisible and does not move the cursor; ClearText removes it along with the
  // glyphs.
  sprite->kind = SpriteKind::NewLineMarker;
  sprite->x = cursorX;
  sprite->y = cursorY;
  return AttachSprite(std::move(sprite));
}

bool GraphicLayer::NewLine() {
  // Equality means no wrap has happened since the last glyph, so a real line feed is needed. After
  // a wrap, cursorX is back at the left edge and differs from preWrapPosition.x.
  if (cursorX == preWrapPosition.x) {
    int32_t pitch = FontLinePitch(fontSlot);
    cursorY += pitch;
    cursorX = textRect.left;
    if (cursorY + pitch >= textRect.bottom) textAreaFull = 1;
    (void)PutNewLineMarker();
  }
  // After an absorbed feed this makes the two equal. A second NewLine in a row then feeds a line,
  // for example at (0, 28) moving down to (0, 28 + pitch).
  preWrapPosition = {cursorX, cursorY};
  return true;
}

}  // namespace graphics
