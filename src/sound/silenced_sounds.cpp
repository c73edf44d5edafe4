/*
 * Looks up and edits the silenced-number list of the system record under soundLock. Freed entries
 * become -1 and are reused before the list grows.
 */
#include "sound/silenced_sounds.h"

#include <algorithm>

#include "core/system_record.h"
#include "sound/sound_device.h"

namespace sound {

bool IsSoundSilenced(int32_t number) {
  std::lock_guard guard(soundLock);
  const std::vector<int32_t>& list = core::systemRecord.silencedSoundNumbers;
  return std::find(list.begin(), list.end(), number) != list.end();
}

void SetSoundSilenced(int32_t number, int32_t flag) {
  std::lock_guard guard(soundLock);
  std::vector<int32_t>& list = core::systemRecord.silencedSoundNumbers;
  if (flag == 0) {
    auto at = std::find(list.begin(), list.end(), number);
    // Only the first match is freed, and the entry stays in place as -1.
    if (at != list.end()) *at = -1;
    return;
  }
  if (std::find(list.begin(), list.end(), number) != list.end()) return;
  auto freeEntry = std::find_if(list.begin(), list.end(), [](int32_t entry) { return entry < 0; });
  if (freeEntry != list.end()) {
    *freeEntry = number;
    return;
  }
  list.push_back(number);
  // The count is updated only when the list grows.
  core::systemRecord.silencedSoundCount = static_cast<int32_t>(list.size());
}

}  // namespace sound
