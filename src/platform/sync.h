// Events and thread priorities, the Windows-shaped waits the engine uses.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

constexpr uint32_t Infinite = 0xFFFFFFFFu;

// An event that threads wait on. A manual-reset event stays set until Reset; an auto-reset event
// releases one waiter and clears itself.
class Event {
 public:
  enum class Reset { Manual, Auto };
  explicit Event(Reset kind = Reset::Manual, bool initiallySet = false);
  void Set();
  void ResetEvent();
  // Waits until set or the time has passed (Infinite waits for ever). True when the event was set.
  bool Wait(uint32_t milliseconds);
  // Whether the event is set now, without taking the lock or waiting: a poll for hot loops, which then
  // wait only when it is reset. Does not clear an auto-reset event.
  bool IsSet() const { return set.load(std::memory_order_acquire); }

 private:
  std::mutex mutex;
  std::condition_variable changed;
  bool autoReset;
  // Written under the mutex; atomic so that IsSet may read it without the mutex.
  std::atomic<bool> set;
};

enum class ThreadPriority { Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };
// Best effort: Linux lets an unprivileged process lower a thread but not raise it again, so a thread is
// only lowered when it could be raised back; otherwise its priority stays as it is. Applies to the
// calling thread when threadId is 0, else to the thread with that kernel id.
void SetThreadPriority(uint32_t threadId, ThreadPriority priority);
// Kernel id of the calling thread.
uint32_t CurrentThreadId();

}  // namespace platform
