// One selection area (`SelectArea`): something the player may do while a command waits: click a rectangle
// of the picture, press a mouse button or turn the wheel, press a key, type a key sequence, cause a window
// message, or only hover over a rectangle. A SelectAreaManager (select_area_manager.h) owns its areas and
// keeps them sorted by area number; areas of one number mean the same thing to the waiting command.
//
// Each area carries up to three sprites (normal, focused, disabled image; they live in a layer and belong
// to the command that built the areas) and three sounds (loaded sounds of the context's sound manager used
// as templates; not owned).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/window.h"

namespace graphics {
class Sprite;
}  // namespace graphics
namespace sound {
class SoundObject;
}  // namespace sound

namespace text {

enum class SelectAreaKind : int32_t {
  Rectangle = 0,    // a rectangle of the picture: takes the focus and is clicked
  MouseButton = 1,  // a mouse button or wheel direction, optionally limited to a rectangle
  Key = 2,          // a virtual key
  KeySequence = 3,  // up to 16 keys typed in order
  Message = 4,      // any window message with the given number reaching the game window
  Hover = 5,        // a rectangle that only lights up while the mouse or the focus is over it; never decides
};

// The `trigger` of a MouseButton area.
enum MouseTrigger : int32_t {
  MouseLeft = 1,
  MouseRight = 2,
  MouseMiddle = 3,
  WheelUp = 4,    // a positive wheel delta (away from the player)
  WheelDown = 5,  // a negative wheel delta
};

// The display `state` of an area.
enum AreaState : int32_t {
  AreaNotShown = 0,
  AreaNormal = 1,
  AreaFocused = 2,  // for a Hover area: lit
  AreaDisabled = 4,
};

constexpr int32_t KeySequenceLength = 16;

struct SelectArea {
  // Kind Rectangle with the given rectangle.
  void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Kind MouseButton with the button (MouseTrigger); the rectangle stays (all zero: anywhere).
  void SetMouseTrigger(int32_t button);
  // Kind Key with the virtual key; only the first key-down matches, not its auto-repeats.
  void SetKeyTrigger(int32_t virtualKey);
  // Kind Key; with repeat set, auto-repeated key-downs match too.
  void SetKeyTriggerRepeat(int32_t virtualKey, uint8_t repeat);
  // Kind KeySequence. The keys are given first key first, the unused entries 0; they are stored last key
  // first, with the leading zeros of that reversed list dropped, so the stored sequence starts with the
  // key typed last.
  void SetKeySequence(std::span<const int32_t, KeySequenceLength> keys);
  // Kind Message with the window message number.
  void SetMessageTrigger(int32_t messageNumber);

  // True when the point lies in the rectangle, both edges included.
  bool Holds(int32_t x, int32_t y) const;
  // The rectangle's centre, halves truncated toward zero; exact for every rectangle, the whole 32-bit
  // range included (the arithmetic is done in 64 bits).
  platform::Point Centre() const;

  SelectAreaKind kind = SelectAreaKind::Rectangle;
  int32_t number = 0;
  int32_t userValue = 0;  // what the creator attaches (the choice engine: its option's script position)
  int32_t trigger = 0;    // MouseButton: a MouseTrigger; Key: a virtual-key code
  // KeySequence: virtual-key codes, last key first, ended by the first 0 (all 16 used: no end mark).
  std::array<int32_t, KeySequenceLength> sequence{};
  // Key: auto-repeats match too. MouseButton 1 to 3: matches whenever the button is held down.
  uint8_t repeatOrHeld = 0;
  platform::Rect rect;     // picture coordinates, both edges inside; MouseButton: all zero is anywhere
  int32_t disabled = 0;    // nonzero: never focused, shows its disabled image; Key, KeySequence and
                           // MouseButton areas never match (Message areas ignore it)
  int32_t hiddenFromKeys = 0;  // the arrow keys pass it by
  int32_t message = 0;         // Message: the window message number
  int32_t state = AreaNotShown;
  uint8_t selectCursor = 0;    // the select cursor shows while the mouse is over the rectangle
  uint8_t ignoredByHover = 0;  // focused, its centre lights no Hover area
  uint8_t notDecidable = 0;    // takes the focus, but a click, the decide key, its key or sequence never
                               // decide it
  graphics::Sprite* normalSprite = nullptr;
  graphics::Sprite* focusSprite = nullptr;
  graphics::Sprite* disabledSprite = nullptr;
  sound::SoundObject* focusSound = nullptr;
  sound::SoundObject* decideSound = nullptr;
  sound::SoundObject* disabledSound = nullptr;
};

}  // namespace text
