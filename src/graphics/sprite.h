// Sprite: one drawable inside a graphic layer (a cell of a graphic, rendered text, a glyph of one of the two
// picture fonts, a newline marker of the text layout, a snow or petal particle), and its frame animation.
//
// Image sprites play the frames of a character of a graphic's CharacterFrameTable: each frame shows a cell
// for its duration, jumps to another frame (control 1) or switches to another character (control 2). The
// layer manager's tick advances them by the elapsed time.
//
// Animations can never spin: one application of a frame follows at most MaxFrameHops jumps and switches,
// and one restart or advance steps at most 2 × frame count + 64 frames, so frame lists whose durations are
// all 0 or whose jumps form a cycle advance a bounded number of steps per tick. Jumps outside the list
// show nothing and leave the sprite as it was.
//
// Threads: an attached sprite is changed and advanced only under the engine lock; a sprite that is not yet
// attached belongs to its maker and needs no lock.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/character_frame_table.h"
#include "platform/window.h"

namespace graphics {

class GraphicLayer;
class Surface;

// What a sprite shows; the values are kept in save files.
enum class SpriteKind : int32_t {
  Particle = 0,           // snow and petal particles
  Image = 1,              // a character of a layer's graphic
  Text = 3,               // text rendered by a font slot into the sprite's own surface
  OriginalFontGlyph = 4,  // a cell of originalFontSurface, recoloured when drawn
  GraphicFontGlyph = 5,   // a cell of graphicFontSurface
  OwnedImage = 6,         // a picture with its own surface (save-slot preview)
  NewLineMarker = 7,      // zero-size marker of the text layout
};

// A countdown that never runs out: the frame is shown for ever.
constexpr int32_t CountdownNever = INT32_MAX;
// Jumps and switches followed by one application of a frame before it gives up.
constexpr int MaxFrameHops = 256;

// A number that tells one sprite from every other sprite of the run: each sprite gets its own when it is
// made, a copy gets a new one, and none is ever given twice (0 is never given). Whoever must find a sprite
// again later keeps its serial rather than its address, since a sprite may be deleted with its layer and a
// new one made at the same address.
class SpriteSerial {
 public:
  SpriteSerial();
  SpriteSerial(const SpriteSerial&) : SpriteSerial() {}
  // Assigning one sprite to another copies what it shows, never who it is.
  SpriteSerial& operator=(const SpriteSerial&) { return *this; }
  uint64_t Value() const { return value; }

 private:
  uint64_t value;
};

class Sprite {
 public:
  Sprite() = default;

  // Plays character n of the surface's frame table at (x, y) relative to the layer: the surface is shown,
  // not owned. False (the sprite unchanged) without a surface or for n outside the table.
  [[nodiscard]] bool SetFromCharacter(Surface* source, int32_t n, int32_t atX, int32_t atY, int32_t mode,
                                      uint8_t show);
  // The same with the graphic of a layer (null: false).
  [[nodiscard]] bool SetFromCharacter(GraphicLayer* sourceLayer, int32_t n, int32_t atX, int32_t atY, int32_t mode,
                                      uint8_t show);
  // Plays an explicit frame list from a surface (character number -1); without a surface no frames are
  // taken.
  [[nodiscard]] bool SetFrameList(Surface* source, int32_t atX, int32_t atY, int32_t mode, uint8_t show,
                                  std::span<const CharacterFrame> list);
  // A text sprite of one character (a double-byte character when its first byte is a lead byte of the
  // code page, else one byte), rendered by the text floor's renderer into a surface the sprite owns.
  // Colours are 0x00BBGGRR, -1 for the defaults; effect below 1 is the default effect. False for an empty
  // character.
  [[nodiscard]] bool SetCharacter(std::string_view characterBytes, int32_t atX, int32_t atY, int32_t slot,
                                  uint32_t textColour, int32_t fontEffect, int32_t shadow, int32_t border);
  // A text sprite of a whole text (an empty text is taken as " ").
  bool SetText(std::string_view textBytes, int32_t atX, int32_t atY, int32_t slot, uint32_t textColour,
               int32_t fontEffect, int32_t shadow, int32_t border);
  // A glyph of graphicFontSurface (its character `code`), kind GraphicFontGlyph; always true.
  bool SetGraphicFontGlyph(int32_t code, int32_t atX, int32_t atY);
  // A glyph of originalFontSurface in the given colours, kind OriginalFontGlyph; always true.
  bool SetOriginalFontGlyph(int32_t code, int32_t atX, int32_t atY, uint32_t textColour, int32_t fontEffect,
                            int32_t shadow, int32_t border);

  // Gives the sprite a surface of its own (text and owned-image sprites); it is shown and kept alive by the
  // sprite and by every copy of it.
  void OwnSurface(std::shared_ptr<Surface> owned);

  // Every field of the other sprite; the frame list is copied, an owned surface is shared with it.
  void CopyFrom(const Sprite& other) { *this = other; }

  // The animation. RestartAnimation puts a play-once mode back on its first frame and shows the first
  // frame that lasts; StepFrame moves the frame index by the mode (false at the end of a play-once or
  // with fewer than 2 frames); ApplyFrame shows the frame at the index, following jumps and switches
  // (false without a frame to show); AdvanceAnimation steps until a frame with time left is shown (false
  // for the still modes 0 and 1 and for fewer than 2 frames).
  bool RestartAnimation();
  bool StepFrame();
  bool ApplyFrame();
  bool AdvanceAnimation();

  // Where the sprite lies on the screen: the owning layer's position (truncated) plus its own; its own
  // rectangle without a layer.
  platform::Rect ScreenRect() const;
  // Adds ScreenRect to the dirty rectangle of the owning layer's manager; nothing without one.
  void Invalidate() const;

  int32_t FrameCount() const { return static_cast<int32_t>(frames.size()); }

  // --- fields ---
  SpriteSerial serial;  // this sprite's own number (never copied)
  uint8_t visible = 0;
  int32_t x = 0;  // top-left corner relative to the layer's position
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  platform::Rect sourceRect;  // the cell in the surface: left, top, right and bottom (exclusive)
  int32_t countdown = 0;      // ms until the next frame; CountdownNever: never
  Surface* surface = nullptr;  // shown; owned (through ownedSurface) for Text and OwnedImage sprites
  int32_t animationMode = 0;
  SpriteKind kind = SpriteKind::Particle;
  GraphicLayer* layer = nullptr;  // the owning layer
  int32_t scriptSpriteNumber = 0;
  uint8_t createdByScript = 0;
  // Made by a waiting command for its own duration (a key wait's buttons and icon): not game state, so a
  // save stores an empty slot in its place; the wait, resumed after a load, makes it again.
  uint8_t heldByWait = 0;
  int32_t id = 0;
  uint8_t animationPaused = 0;
  std::array<char, 2> character{};  // a single-byte character and 0, or a double-byte character
  std::string text;                 // code-page bytes of a text sprite
  int32_t fontSlot = 0;             // font slot of a text sprite; glyph code of a glyph sprite
  uint32_t colour = 0;              // 0x00BBGGRR
  int32_t effect = 0;               // font effect; below 1 the default
  int32_t shadowColour = 0;         // 0x00BBGGRR, -1 the default
  int32_t borderColour = 0;
  // Particles: speeds in pixels per millisecond and the exact position that x and y follow.
  double speedX = 0;
  double speedY = 0;
  double exactX = 0;
  double exactY = 0;
  int32_t characterNumber = 0;  // the character whose frames play; -1 for an explicit list
  int32_t frameIndex = 0;
  std::vector<CharacterFrame> frames;

 private:
  // The colour, effect, shadow and border colour of a text or glyph sprite.
  void StoreTextColours(uint32_t textColour, int32_t fontEffect, int32_t shadow, int32_t border);
  // Copies the frames of a character of the shown surface's table (none when out of range).
  void TakeCharacterFrames(int32_t n);
  // The most frames one restart or advance steps through.
  int StepLimit() const;

  std::shared_ptr<Surface> ownedSurface;
};

}  // namespace graphics
