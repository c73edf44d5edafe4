#include "text/select_area.h"

namespace text {

void SelectArea::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  kind = SelectAreaKind::Rectangle;
  rect = platform::Rect{left, top, right, bottom};
}

void SelectArea::SetMouseTrigger(int32_t button) {
  kind = SelectAreaKind::MouseButton;
  trigger = button;
}

void SelectArea::SetKeyTrigger(int32_t virtualKey) { SetKeyTriggerRepeat(virtualKey, 0); }

void SelectArea::SetKeyTriggerRepeat(int32_t virtualKey, uint8_t repeat) {
  kind = SelectAreaKind::Key;
  trigger = virtualKey;
  repeatOrHeld = repeat;
}

void SelectArea::SetKeySequence(std::span<const int32_t, KeySequenceLength> keys) {
  kind = SelectAreaKind::KeySequence;
  for (int32_t i = 0; i < KeySequenceLength; ++i) sequence[i] = keys[KeySequenceLength - 1 - i];
  // The unused entries came last and now lead: shift them out, so the last key typed comes first.
  for (int32_t shifts = 0; shifts < KeySequenceLength && sequence[0] == 0; ++shifts) {
    for (int32_t i = 0; i + 1 < KeySequenceLength; ++i) sequence[i] = sequence[i + 1];
    sequence[KeySequenceLength - 1] = 0;
  }
}

void SelectArea::SetMessageTrigger(int32_t messageNumber) {
  kind = SelectAreaKind::Message;
  message = messageNumber;
}

bool SelectArea::Holds(int32_t x, int32_t y) const {
  return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

platform::Point SelectArea::Centre() const {
  // right - left of a rectangle over the whole range does not fit in 32 bits; the centre always does.
  const int64_t x = rect.left + (int64_t{rect.right} - rect.left) / 2;
  const int64_t y = rect.top + (int64_t{rect.bottom} - rect.top) / 2;
  return platform::Point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

}  // namespace text
