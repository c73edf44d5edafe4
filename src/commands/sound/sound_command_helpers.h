// Steps that several sound commands share.
#pragma once

#include <cstdint>

namespace sound {

class SoundManager;
class SoundObject;

// Deletes the sound of that number under soundLock, then creates a new, empty one.
SoundObject* RecreateSound(SoundManager& manager, int32_t number);

// Fade time argument `index` of a command, or 1000 ms when the call does not give it.
int32_t FadeTimeArgument(int32_t count, int32_t index, int32_t given);

}  // namespace sound
