#include "graphics/engine_lock.h"

#include <cassert>

namespace graphics {

constinit EngineLock engineLock;

namespace {

// A token that tells threads apart: the address of a thread-local byte is unique among live threads.
thread_local const char threadMark = 0;

uintptr_t ThisThread() { return reinterpret_cast<uintptr_t>(&threadMark); }

// The calling thread's actions that wait for its outermost hold to end. Each kind of deferred work (a box
// of its own) has one action, so a few places are enough.
constexpr int MaxDeferredActions = 4;
struct DeferredActions {
  void (*actions[MaxDeferredActions])() = {};
  int count = 0;
};
thread_local DeferredActions deferred;

void RunDeferredActions() {
  // Taken out first: an action may defer again (it runs at once then, the lock being free).
  const DeferredActions waiting = deferred;
  deferred = {};
  for (int i = 0; i < waiting.count; ++i) waiting.actions[i]();
}

}  // namespace

void EngineLock::lock() {
  uintptr_t self = ThisThread();
  if (owner.load(std::memory_order_relaxed) == self) {
    ++depth;
    return;
  }
  mutex.lock();
  owner.store(self, std::memory_order_relaxed);
  depth = 1;
}

bool EngineLock::try_lock() {
  uintptr_t self = ThisThread();
  if (owner.load(std::memory_order_relaxed) == self) {
    ++depth;
    return true;
  }
  if (!mutex.try_lock()) return false;
  owner.store(self, std::memory_order_relaxed);
  depth = 1;
  return true;
}

void EngineLock::unlock() {
  if (--depth > 0) return;
  owner.store(0, std::memory_order_relaxed);
  mutex.unlock();
  if (deferred.count > 0) RunDeferredActions();
}

bool EngineLock::HeldByThisThread() const { return owner.load(std::memory_order_relaxed) == ThisThread(); }

void EngineLock::DeferUntilReleased(void (*action)()) {
  if (action == nullptr) return;
  bool waiting = false;
  for (int i = 0; i < deferred.count; ++i) waiting = waiting || deferred.actions[i] == action;
  if (!waiting) {
    assert(deferred.count < MaxDeferredActions && "more kinds of deferred work than places for them");
    if (deferred.count < MaxDeferredActions) deferred.actions[deferred.count++] = action;
  }
  if (!HeldByThisThread()) RunDeferredActions();
}

}  // namespace graphics
