// The text of a one-line edit control and what editing does to it: the caret, the selection, the keys
// that edit (Backspace, Delete, the arrows, Home and End, with Shift extending the selection) and typed
// characters arriving byte by byte.
//
// The text is code-page bytes of the edition and always consists of whole characters: a typed lead byte is
// held until its trail byte comes and is dropped when anything else comes instead, and the caret and the
// selection's ends only ever stand between characters. Typed control bytes (below 0x20 and 0x7F) are not
// text in a one-line field and are dropped.
//
// Positions are byte offsets into the text. The selection runs between `anchor` (where it was begun) and
// `caret` (where the caret stands); it is empty when the two are equal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace platform {

// Longest text the control holds (bytes); longer texts set from outside are cut, between characters.
constexpr size_t EditTextLimit = 32767;

// Keys the control acts on (virtual-key codes).
constexpr uint32_t VkBack = 0x08;
constexpr uint32_t VkSpace = 0x20;
constexpr uint32_t VkEnd = 0x23;
constexpr uint32_t VkHome = 0x24;
constexpr uint32_t VkLeft = 0x25;
constexpr uint32_t VkUp = 0x26;
constexpr uint32_t VkRight = 0x27;
constexpr uint32_t VkDown = 0x28;
constexpr uint32_t VkDelete = 0x2E;
constexpr uint32_t VkNumpad0 = 0x60;
constexpr uint32_t VkNumpad9 = 0x69;

struct EditText {
  std::string text;
  size_t caret = 0;
  size_t anchor = 0;
  std::string pendingLead;  // a typed lead byte waiting for its trail byte (empty or one byte)

  size_t SelectionStart() const { return caret < anchor ? caret : anchor; }
  size_t SelectionEnd() const { return caret < anchor ? anchor : caret; }
  bool HasSelection() const { return caret != anchor; }
};

// Replaces the whole text (cut to whole characters within EditTextLimit); caret and selection go to the
// start, as a new text in the control has them.
void SetEditText(EditText& edit, CodePage codePage, std::string_view text);

// Sets the selection: positions past the end mean the end, and a position inside a double-byte character
// moves to its start. start -1 removes the selection (the caret stays).
void SetEditSelection(EditText& edit, CodePage codePage, int64_t start, int64_t end);

// One typed byte (a character message). Returns the character it completes (one or two bytes), or an empty
// text when it is a lead byte that waits for its trail byte or a byte that is not text.
std::string TakeTypedByte(EditText& edit, CodePage codePage, uint8_t byte);

// The text as it would be with the selection replaced by the character (what typing it would make).
std::string TextWithTyped(const EditText& edit, std::string_view character);
// Replaces the selection by the character; the caret follows it, the selection is empty.
void InsertTyped(EditText& edit, std::string_view character);

// A key pressed in the control; shift: a Shift key is held. True when the text, the caret or the selection
// changed. Keys the control does not edit with change nothing (false).
bool EditKeyDown(EditText& edit, CodePage codePage, uint32_t virtualKey, bool shift);

// The character boundary nearest before (or at) the position, and the next one after it.
size_t CharacterStartAtOrBefore(std::string_view text, CodePage codePage, size_t position);
size_t NextCharacterStart(std::string_view text, CodePage codePage, size_t position);

}  // namespace platform
