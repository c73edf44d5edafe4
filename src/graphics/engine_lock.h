// The engine lock (`EngineLock`): the one lock that guards the picture.
//
// It guards the layer list, every layer's fields and sprites, the dirty rectangle, the cache surface,
// composition and presentation. The frame thread holds it for the whole of each frame; the engine thread
// takes it for every change of the scene. It is recursive: an operation that holds it may call another
// that takes it again.
//
// Rules: a thread never waits for another thread's work while holding it (FrameThread::Sync returns at
// once when its caller holds it); the UI thread never waits for it. Work that must not run under it (a
// message box) is handed to DeferUntilReleased and runs when the thread's outermost hold ends.
//
// The lock is constant-initialised and never destroyed, so the surfaces and layers of static objects in
// any translation unit may take it while they are built or torn down.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>

namespace graphics {

class EngineLock {
 public:
  constexpr EngineLock() = default;
  EngineLock(const EngineLock&) = delete;
  EngineLock& operator=(const EngineLock&) = delete;

  // The standard lockable operations, so std::lock_guard and std::unique_lock work with it.
  void lock();
  bool try_lock();
  void unlock();

  // True when the calling thread holds the lock.
  bool HeldByThisThread() const;

  // Runs the action once the calling thread's outermost hold ends, after the lock is released; at once when
  // the thread does not hold it. Distinct actions wait together and run in the order they were asked for;
  // an action that already waits is not added again (it runs once).
  void DeferUntilReleased(void (*action)());

 private:
  std::mutex mutex;
  std::atomic<uintptr_t> owner{0};  // the holding thread's token, 0 when free
  int depth = 0;                    // holds of the owner; touched only by the owner
};

static_assert(std::is_trivially_destructible_v<std::mutex>, "the engine lock relies on a mutex that needs no destruction");

extern constinit EngineLock engineLock;

// Holds the engine lock for a scope.
using EngineLockHold = std::lock_guard<EngineLock>;

}  // namespace graphics
