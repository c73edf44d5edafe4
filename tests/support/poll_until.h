// Waiting in a test for something another process or thread brings about: the condition is looked at again
// every few milliseconds until it holds or the bound runs out. The bound is the failure, never the pace.
#pragma once

#include <chrono>
#include <thread>

#include "support/time_scale.h"

namespace testsupport {

// True as soon as the condition holds; false when it still does not after `limit` times the tests' time
// factor (support/time_scale.h).
template <typename Condition>
bool PollUntil(Condition&& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds interval = std::chrono::milliseconds(10)) {
  const auto end = std::chrono::steady_clock::now() + Scaled(limit);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(interval);
  }
  return true;
}

}  // namespace testsupport
