#include "platform/sync.h"

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace platform {

// Event

Event::Event(Reset kind, bool initiallySet) : autoReset(kind == Reset::Auto), set(initiallySet) {}

void Event::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    set.store(true, std::memory_order_release);
  }
  if (autoReset) {
    changed.notify_one();
  } else {
    changed.notify_all();
  }
}

void Event::ResetEvent() {
  std::lock_guard<std::mutex> lock(mutex);
  set.store(false, std::memory_order_release);
}

bool Event::Wait(uint32_t milliseconds) {
  std::unique_lock<std::mutex> lock(mutex);
  auto isSet = [this] { return set.load(std::memory_order_relaxed); };
  if (milliseconds == Infinite) {
    changed.wait(lock, isSet);
  } else if (!changed.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet)) {
    return false;
  }
  if (autoReset) set.store(false, std::memory_order_relaxed);  // this waiter takes the event
  return true;
}

// Priorities

namespace {

// Nice value offsets from the process's normal value, one per priority.
int NiceOffset(ThreadPriority priority) {
  switch (priority) {
    case ThreadPriority::Lowest: return 4;
    case ThreadPriority::BelowNormal: return 2;
    case ThreadPriority::Normal: return 0;
    case ThreadPriority::AboveNormal: return -2;
    case ThreadPriority::Highest: return -4;
    case ThreadPriority::TimeCritical: return -10;
  }
  return 0;
}

// True when the calling thread holds CAP_SYS_NICE in its effective set.
bool HasSysNice() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_SYS_NICE / 32].effective & (1u << (CAP_SYS_NICE % 32))) != 0;
}

// The lowest nice value (highest priority) this process may set: anything with CAP_SYS_NICE, else what
// RLIMIT_NICE allows (its soft limit r permits down to 20 - r).
int LowestReachableNice() {
  if (HasSysNice()) return -20;
  struct rlimit limit;
  if (getrlimit(RLIMIT_NICE, &limit) != 0) return 20;
  if (limit.rlim_cur == RLIM_INFINITY) return -20;
  const long floor = 20 - static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 40));
  return static_cast<int>(floor);
}

// Nice value of Normal: the process's own (its main thread's) value.
int NormalNice() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  return errno == 0 ? nice : 0;
}

}  // namespace

void SetThreadPriority(uint32_t threadId, ThreadPriority priority) {
  const id_t thread = threadId == 0 ? static_cast<id_t>(CurrentThreadId()) : static_cast<id_t>(threadId);
  errno = 0;
  const int currentNice = getpriority(PRIO_PROCESS, thread);
  if (errno != 0) return;
  const int normal = NormalNice();
  const int floor = LowestReachableNice();
  int target = std::clamp(normal + NiceOffset(priority), -20, 19);
  if (target < currentNice) {
    // Raising: as high as allowed, never past what the limits permit.
    target = std::max(target, floor);
    if (target >= currentNice) return;
  } else if (target > currentNice) {
    // Lowering: only when the thread could be raised to where it is (and to Normal) again.
    if (floor > std::min(normal, currentNice)) return;
  } else {
    return;
  }
  setpriority(PRIO_PROCESS, thread, target);
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

}  // namespace platform
