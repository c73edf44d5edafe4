/*
 * Applies the editing rules to a byte string in a double-byte code page. Character boundaries are
 * found by walking from the start of the text, because a byte's role depends on the bytes before
 * it, and every operation keeps the caret and anchor on those boundaries. Typed bytes pass through
 * TakeTypedByte, which pairs a lead byte with its trail byte across calls by holding the lead in
 * pendingLead. The caller checks the result with TextWithTyped before committing it with
 * InsertTyped. Keys go through EditKeyDown, which reports a change by comparing the state with a
 * copy taken first.
 */
#include "platform/edit_text.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

bool IsTrailByte(CodePage codePage, uint8_t byte) {
  // GB2312 trail bytes run from 0x40 to 0xFE and the other code pages' from 0x40 to 0xFC; 0x7F is
  // never a trail byte.
  if (codePage == CodePage::Gb2312) return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Bytes of the character at the position: 2 for a lead byte with a byte after it, else 1.
size_t CharacterLengthAt(std::string_view text, CodePage codePage, size_t position) {
  if (position >= text.size()) return 0;
  // A lead byte that is the last byte of the text counts as one byte, so no walk ever steps past
  // the end.
  if (IsLeadByte(codePage, static_cast<uint8_t>(text[position])) && position + 1 < text.size()) return 2;
  return 1;
}

// The text cut to whole characters within the limit; a lead byte at the very end has no trail and goes.
std::string WholeCharacters(std::string_view text, CodePage codePage) {
  size_t kept = 0;
  while (kept < text.size()) {
    const size_t length = CharacterLengthAt(text, codePage, kept);
    const bool loneLead = length == 1 && IsLeadByte(codePage, static_cast<uint8_t>(text[kept]));
    // Example: a two-byte character starting at 32766 would end at 32768, which is past
    // EditTextLimit (32767), so the text is cut to 32766 bytes.
    if (loneLead || kept + length > EditTextLimit) break;
    kept += length;
  }
  return std::string(text.substr(0, kept));
}

void DeleteRange(EditText& edit, size_t start, size_t end) {
  edit.text.erase(start, end - start);
  edit.caret = start;
  edit.anchor = start;
}

// Moves the caret; with shift the anchor stays and the selection grows or shrinks, without it the
// selection is dropped.
void MoveCaret(EditText& edit, size_t position, bool shift) {
  edit.caret = position;
  if (!shift) edit.anchor = position;
}

}  // namespace

// Example: "A" followed by a two-byte character, at position 2 (between the lead and the trail).
// The walk steps from 0 to 1, then the step from 1 to 3 overshoots, so 1 is returned. Positions
// past the end are first clamped to the size.
size_t CharacterStartAtOrBefore(std::string_view text, CodePage codePage, size_t position) {
  position = std::min(position, text.size());
  size_t at = 0;
  while (at < position) {
    const size_t next = at + CharacterLengthAt(text, codePage, at);
    if (next > position) return at;
    at = next;
  }
  return at;
}

size_t NextCharacterStart(std::string_view text, CodePage codePage, size_t position) {
  const size_t at = CharacterStartAtOrBefore(text, codePage, position);
  // At the end of the text CharacterLengthAt gives 0, so the result is the size itself.
  return std::min(text.size(), at + CharacterLengthAt(text, codePage, at));
}

void SetEditText(EditText& edit, CodePage codePage, std::string_view text) {
  edit.text = WholeCharacters(text, codePage);
  edit.caret = 0;
  edit.anchor = 0;
  edit.pendingLead.clear();
}

void SetEditSelection(EditText& edit, CodePage codePage, int64_t start, int64_t end) {
  const auto clamp = [&](int64_t position) {
    // Negative values (other than a start of -1) and values past the end both mean the end of the
    // text, so a start of 0 with an end of -1 selects everything.
    if (position < 0 || static_cast<uint64_t>(position) > edit.text.size()) return edit.text.size();
    return CharacterStartAtOrBefore(edit.text, codePage, static_cast<size_t>(position));
  };
  if (start == -1) {
    edit.anchor = edit.caret;
    return;
  }
  edit.anchor = clamp(start);
  edit.caret = clamp(end);
}

std::string TakeTypedByte(EditText& edit, CodePage codePage, uint8_t byte) {
  if (!edit.pendingLead.empty()) {
    // The held lead byte is taken out whatever follows it.
    std::string character = std::exchange(edit.pendingLead, {});
    if (IsTrailByte(codePage, byte)) return character + static_cast<char>(byte);
    // A lead byte without its trail is no character: it goes, and the byte counts on its own.
  }
  if (IsLeadByte(codePage, byte)) {
    edit.pendingLead.assign(1, static_cast<char>(byte));
    return {};
  }
  // Control bytes, Backspace's 0x08 among them, are never inserted; the editing keys are handled
  // by EditKeyDown instead.
  if (byte < 0x20 || byte == 0x7F) return {};
  return std::string(1, static_cast<char>(byte));
}

std::string TextWithTyped(const EditText& edit, std::string_view character) {
  std::string text = edit.text;
  text.replace(edit.SelectionStart(), edit.SelectionEnd() - edit.SelectionStart(), character);
  return text;
}

void InsertTyped(EditText& edit, std::string_view character) {
  const size_t start = edit.SelectionStart();
  edit.text = TextWithTyped(edit, character);
  // The caret follows the inserted bytes. Example: a selection from 2 to 5 replaced by a two-byte
  // character leaves the caret and the anchor at 4.
  edit.caret = start + character.size();
  edit.anchor = edit.caret;
}

bool EditKeyDown(EditText& edit, CodePage codePage, uint32_t virtualKey, bool shift) {
  const EditText before = edit;
  const std::string_view text = edit.text;
  switch (virtualKey) {
    case VkLeft:
    case VkUp:  // a one-line field takes Up as Left
      // Left with a selection and no Shift collapses the selection to its start and moves no
      // further; at position 0 nothing changes.
      if (edit.HasSelection() && !shift) {
        MoveCaret(edit, edit.SelectionStart(), false);
      } else if (edit.caret > 0) {
        MoveCaret(edit, CharacterStartAtOrBefore(text, codePage, edit.caret - 1), shift);
      }
      break;
    case VkRight:
    case VkDown:
      if (edit.HasSelection() && !shift) {
        MoveCaret(edit, edit.SelectionEnd(), false);
      } else {
        // At the end of the text NextCharacterStart returns the size, so Right there changes
        // nothing and the key reports false.
        MoveCaret(edit, NextCharacterStart(text, codePage, edit.caret), shift);
      }
      break;
    case VkHome:
      MoveCaret(edit, 0, shift);
      break;
    case VkEnd:
      MoveCaret(edit, text.size(), shift);
      break;
    case VkBack:
      if (edit.HasSelection()) {
        DeleteRange(edit, edit.SelectionStart(), edit.SelectionEnd());
      } else if (edit.caret > 0) {
        // Backspace removes the whole character before the caret, which is both bytes of a
        // double-byte character.
        DeleteRange(edit, CharacterStartAtOrBefore(text, codePage, edit.caret - 1), edit.caret);
      }
      break;
    case VkDelete:
      if (edit.HasSelection()) {
        DeleteRange(edit, edit.SelectionStart(), edit.SelectionEnd());
      } else if (edit.caret < text.size()) {
        DeleteRange(edit, edit.caret, NextCharacterStart(text, codePage, edit.caret));
      }
      break;
    default:
      return false;
  }
  // True only when something actually changed, so keys at the edges of the text cause no repaint.
  return edit.text != before.text || edit.caret != before.caret || edit.anchor != before.anchor;
}

}  // namespace platform
