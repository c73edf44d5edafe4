// The font face chosen in the popup menu's font menu, for every font slot at once.
//
// The player chooses on the UI thread while the engine thread may be drawing text with the slots, which
// carry no lock. So the choice is only noted here, and the engine thread puts it into the ten slots at
// its next safe point, before an instruction (ApplyRequestedFontFace).
#pragma once

#include <string_view>

namespace text {

// Any thread: notes the face (code-page bytes; cut to the slots' 31 bytes without splitting a character)
// for every slot; a later choice before it is applied replaces it.
void RequestFontFace(std::string_view face);
// True while a face has been chosen and not yet applied (one atomic read).
bool FontFaceRequested();
// Engine thread: gives every slot the noted face and makes its canvas again; nothing when none is noted.
void ApplyRequestedFontFace();

}  // namespace text
