// The play time: the seconds of earlier runs (kept in "System.dat") plus those of this run.
#pragma once

#include <cstdint>

namespace core {

// Play time in seconds: the earlier runs' seconds plus the whole seconds since `startTick` (a tick of
// platform::TimeGetTime; `now` is the current tick, the difference taken across the clock's wrap).
int32_t PlayTimeValue(int32_t earlierSeconds, uint32_t startTick, uint32_t now);

}  // namespace core
