// Sprite: the operations that make a sprite show a character, a frame list, a text or a glyph, and where it
// lies on the screen.
#include "graphics/sprite.h"

#include <atomic>

#include "graphics/font_surfaces.h"
#include "graphics/graphic_layer.h"
#include "graphics/layer_manager.h"
#include "graphics/rect_math.h"
#include "graphics/surface.h"
#include "graphics/text_sprite_hooks.h"
#include "platform/codepage.h"

namespace graphics {

namespace {
// Sprites are made on the engine thread, the frame thread and the UI thread (copies for history and saves).
std::atomic<uint64_t> nextSpriteSerial{1};
}  // namespace

// Relaxed order is enough here: fetch_add hands out each value once, even when sprites are made on
// several threads at the same time.
SpriteSerial::SpriteSerial() : value(nextSpriteSerial.fetch_add(1, std::memory_order_relaxed)) {}

bool Sprite::SetFromCharacter(Surface* source, int32_t n, int32_t atX, int32_t atY, int32_t mode, uint8_t show) {
  // Fails with the sprite unchanged when the source is null or n is out of range, e.g. n = 5 on a
  // surface with 5 characters.
  if (source == nullptr || n < 0 || n >= source->FrameTable().CharacterCount()) return false;
  surface = source;
  // Dropping ownedSurface means the sprite no longer keeps alive a surface it has stopped pointing
  // at.
  ownedSurface.reset();
  x = atX;
  y = atY;
  characterNumber = n;
  frameIndex = 0;
  countdown = 0;
  // TakeCharacterFrames reads the frame table through surface, so surface must be set first.
  TakeCharacterFrames(n);
  animationMode = mode;
  RestartAnimation();
  visible = show;
  return true;
}

bool Sprite::SetFromCharacter(GraphicLayer* sourceLayer, int32_t n, int32_t atX, int32_t atY, int32_t mode,
                              uint8_t show) {
  if (sourceLayer == nullptr) return false;
  return SetFromCharacter(&sourceLayer->graphic, n, atX, atY, mode, show);
}

bool Sprite::SetFrameList(Surface* source, int32_t atX, int32_t atY, int32_t mode, uint8_t show,
                          std::span<const CharacterFrame> list) {
  surface = source;
  ownedSurface.reset();
  x = atX;
  y = atY;
  characterNumber = -1;
  frameIndex = 0;
  countdown = 0;
  frames.clear();
  // With a null source the frame list stays empty, and the call still returns true.
  if (source != nullptr) frames.assign(list.begin(), list.end());
  animationMode = mode;
  RestartAnimation();
  visible = show;
  return true;
}

bool Sprite::SetCharacter(std::string_view characterBytes, int32_t atX, int32_t atY, int32_t slot,
                          uint32_t textColour, int32_t fontEffect, int32_t shadow, int32_t border) {
  // An empty string fails and leaves the sprite untouched.
  if (characterBytes.empty()) return false;
  character[0] = characterBytes[0];
  // A lead byte takes a second byte only when one follows; a lone lead byte is stored with a zero
  // second byte.
  bool doubleByte = platform::IsLeadByte(static_cast<uint8_t>(characterBytes[0])) && characterBytes.size() >= 2;
  character[1] = doubleByte ? characterBytes[1] : '\0';
  x = atX;
  y = atY;
  fontSlot = slot;
  StoreTextColours(textColour, fontEffect, shadow, border);
  RenderCharSprite(*this);
  kind = SpriteKind::Text;
  return true;
}

bool Sprite::SetText(std::string_view textBytes, int32_t atX, int32_t atY, int32_t slot, uint32_t textColour,
                     int32_t fontEffect, int32_t shadow, int32_t border) {
  // An empty text becomes a single space, so the renderer is never given an empty string.
  text = textBytes.empty() ? std::string(" ") : std::string(textBytes);
  x = atX;
  y = atY;
  fontSlot = slot;
  StoreTextColours(textColour, fontEffect, shadow, border);
  RenderTextSprite(*this);
  kind = SpriteKind::Text;
  return true;
}

bool Sprite::SetGraphicFontGlyph(int32_t code, int32_t atX, int32_t atY) {
  (void)SetFromCharacter(&graphicFontSurface, code, atX, atY, 0, 1);
  fontSlot = code;
  kind = SpriteKind::GraphicFontGlyph;
  return true;
}

bool Sprite::SetOriginalFontGlyph(int32_t code, int32_t atX, int32_t atY, uint32_t textColour, int32_t fontEffect,
                                  int32_t shadow, int32_t border) {
  (void)SetFromCharacter(&originalFontSurface, code, atX, atY, 0, 1);
  fontSlot = code;
  StoreTextColours(textColour, fontEffect, shadow, border);
  kind = SpriteKind::OriginalFontGlyph;
  return true;
}

void Sprite::StoreTextColours(uint32_t textColour, int32_t fontEffect, int32_t shadow, int32_t border) {
  colour = textColour;
  effect = fontEffect;
  shadowColour = shadow;
  borderColour = border;
}

void Sprite::OwnSurface(std::shared_ptr<Surface> owned) {
  ownedSurface = std::move(owned);
  // surface points at the owned object, and ownedSurface keeps it alive for as long as the sprite
  // holds it.
  surface = ownedSurface.get();
}

void Sprite::TakeCharacterFrames(int32_t n) {
  frames.clear();
  if (surface == nullptr) return;
  const CharacterFrameTable& table = surface->FrameTable();
  int32_t first = table.FirstRecord(n);
  int32_t count = table.FrameCount(n);
  // A negative first record, or a count of 0 or less, leaves frames empty.
  if (first < 0 || count <= 0) return;
  const std::vector<CharacterFrame>& records = table.Records();
  frames.assign(records.begin() + first, records.begin() + first + count);
}

platform::Rect Sprite::ScreenRect() const {
  // The sums are taken in 64 bits and then saturated. For example, x = 2147483000 on a layer at
  // 1000 gives a left edge of INT32_MAX rather than wrapping.
  int64_t left = x, top = y;
  if (layer != nullptr) {
    left += TruncateToInt(layer->x);
    top += TruncateToInt(layer->y);
  }
  return {AddSaturated(left, 0), AddSaturated(top, 0), AddSaturated(left, width), AddSaturated(top, height)};
}

void Sprite::Invalidate() const {
  // A sprite outside a layer, or in a layer without a manager, marks nothing dirty.
  if (layer == nullptr || layer->manager == nullptr) return;
  platform::Rect rect = ScreenRect();
  layer->manager->AddDirtyRect(rect.left, rect.top, rect.right, rect.bottom);
}

}  // namespace graphics
