#include "graphics/engine_lock.h"

namespace graphics {

constinit EngineLock engineLock;

namespace {

// A token that tells threads apart: the address of a thread-local byte is unique among live threads.
thread_local const char threadMark = 0;
thread_local void (*deferredAction)() = nullptr;

uintptr_t ThisThread() { return reinterpret_cast<uintptr_t>(&threadMark); }

void RunDeferredAction() {
  void (*action)() = deferredAction;
  deferredAction = nullptr;
  if (action != nullptr) action();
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
  if (deferredAction != nullptr) RunDeferredAction();
}

bool EngineLock::HeldByThisThread() const { return owner.load(std::memory_order_relaxed) == ThisThread(); }

void EngineLock::DeferUntilReleased(void (*action)()) {
  deferredAction = action;
  if (!HeldByThisThread()) RunDeferredAction();
}

}  // namespace graphics
