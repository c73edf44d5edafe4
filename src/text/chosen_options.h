// Which options of each choice the player has taken in any run: the chosen-before flags that "Already.dat"
// keeps (core::seenTextStore) for every choice that scripts gave a select id (SelectID).
//
// The flags of select id N live in two blocks named ".SELECT:N": one of 4 bytes holding the number of
// flags (0 while there are none; at least 5 once written) and one of that many bytes holding a byte per
// area number, 1 when that area was chosen before.
//
// The count comes from a file, so it is bounded: a count above MaxChosenFlags is taken as no flags at all
// (the next record starts them anew), and no block ever grows past MaxChosenFlags bytes.
//
// Engine thread.
#pragma once

#include <cstdint>

namespace text {

// Most chosen-before flags one choice keeps (area numbers 0 to MaxChosenFlags - 1).
constexpr int32_t MaxChosenFlags = 65536;

// True when the option with that area number of the choice with that select id was chosen before.
bool IsOptionChosenBefore(int32_t selectId, int32_t index);
// Sets the flag of `index` to `value` for a choice of `count` area numbers; the flags grow to `count`
// first (at least 5; a new block keeps the old flags). An index outside the flags is ignored.
void RecordOptionChosen(int32_t selectId, int32_t count, int32_t index, uint8_t value);

}  // namespace text
