/*
 * Holds the recreate and default-fade steps that several sound commands share.
 */
#include "commands/sound/sound_command_helpers.h"

#include <mutex>

#include "sound/sound_device.h"
#include "sound/sound_manager.h"

namespace sound {

namespace {
constexpr int32_t DefaultFadeMs = 1000;
}  // namespace

SoundObject* RecreateSound(SoundManager& manager, int32_t number) {
  {
    // Only the deletion is under soundLock; the creation runs after it is released.
    std::lock_guard guard(soundLock);
    (void)manager.DeleteSound(number);
  }
  return manager.CreateSound(number);
}

// With count 2 and index 2 the result is 1000; with count 3 it is given.
int32_t FadeTimeArgument(int32_t count, int32_t index, int32_t given) { return count > index ? given : DefaultFadeMs; }

}  // namespace sound
