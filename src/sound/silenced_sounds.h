// The silenced sound numbers (`silencedSoundNumbers` of the system record): numbers that SoundPlay,
// SoundPlayLoop, the selection areas, the session resume and a loaded state never start. The list is not
// saved. Entries below 0 are free; the list only grows.
//
// Safe from any thread: the list is read and changed under soundLock.
#pragma once

#include <cstdint>

namespace sound {

bool IsSoundSilenced(int32_t number);
// flag ≠ 0: lists the number unless it is listed (in the first free entry, else at the end).
// flag 0: frees the first entry equal to the number. Sounds already playing are not stopped.
void SetSoundSilenced(int32_t number, int32_t flag);

}  // namespace sound
