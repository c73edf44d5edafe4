// The millisecond clock and sleeping.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 (timeGetTime).
uint32_t TimeGetTime();
// Sleeps the calling thread for at least the given milliseconds; 0 yields.
void Sleep(uint32_t milliseconds);

}  // namespace platform
