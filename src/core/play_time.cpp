/*
 * Adds earlier seconds to whole seconds since startTick; unsigned subtraction survives the tick's
 * wrap.
 */
#include "core/play_time.h"

namespace core {

int32_t PlayTimeValue(int32_t earlierSeconds, uint32_t startTick, uint32_t now) {
  const uint32_t seconds = (now - startTick) / 1000u;
  return static_cast<int32_t>(static_cast<uint32_t>(earlierSeconds) + seconds);
}

}  // namespace core
