/*
 * Implements the gate with one mutex and condition variable: Enter and Leave count the owner's
 * open scopes, Hold claims the gate once one is open, and Release wakes waiting Leaves.
 */
#include "platform/parking_gate.h"

#include <chrono>

namespace platform {

void ParkingGate::Enter() {
  std::lock_guard guard(mutex);
  ++parked;
  changed.notify_all();
}

void ParkingGate::Leave() {
  std::unique_lock guard(mutex);
  ++leaving;
  // The scope still counts as parked until the release, so a holder never sees it closed while
  // holding.
  changed.wait(guard, [this] { return !held; });
  --leaving;
  --parked;
}

bool ParkingGate::OwnerWaitsToLeave() {
  std::lock_guard guard(mutex);
  return held && leaving > 0;
}

bool ParkingGate::Hold(uint32_t timeoutMs, uint32_t stepMs, const std::function<void()>& serve) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock guard(mutex);
  for (;;) {
    if (parked > 0 && !held) {
      held = true;
      return true;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    // serve runs unlocked, so the owner can enter or leave meanwhile.
    guard.unlock();
    if (serve) serve();
    guard.lock();
    // The owner may have parked while serve ran, and its notify came before this wait began.
    if (parked > 0 && !held) continue;
    changed.wait_until(guard, std::min(deadline, Clock::now() + std::chrono::milliseconds(stepMs)));
  }
}

void ParkingGate::Release() {
  std::lock_guard guard(mutex);
  held = false;
  changed.notify_all();
}

}  // namespace platform
