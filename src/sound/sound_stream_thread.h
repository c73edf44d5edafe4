// The sound stream thread (`soundStreamThread`): refills the ring buffers of streamed sounds.
//
// A playing stream registers itself with an event that identifies the registration; every pass (at least
// every 100 ms, at once when woken) refills every registered stream. Registrations made during a pass
// wait in the pending list and join at its end. Both lists grow as needed.
//
// Locks: a pass takes soundLock, then the stream lock (the WorkerThread's lock), and holds both while it
// refills; Register and Unregister take only the stream lock. A stream that stops itself inside its refill
// (it unregisters) does not disturb the pass.
#pragma once

#include <cstdint>
#include <vector>

#include "core/worker_thread.h"
#include "platform/sync.h"

namespace sound {

class SoundObject;

class SoundStreamThread : public core::WorkerThread {
 public:
  SoundStreamThread();

  // Appends (event, sound) to the pending list (nothing for a null sound) and wakes the thread.
  bool Register(platform::Event* event, SoundObject* sound);
  // Removes every entry equal to (event, sound) from both lists, keeping the order of the others, and
  // wakes the thread.
  bool Unregister(platform::Event* event, SoundObject* sound);

  // Starts the thread (time-critical priority where the system allows it).
  [[nodiscard]] bool StartThread();
  // Stop request, wake, and a wait of at most the given ms.
  void StopThread(uint32_t milliseconds);

  // Registered streams: used and pending entries (for tests).
  size_t UsedCount();
  size_t PendingCount();

  // One pass: refills every registered stream, then adopts the pending registrations.
  void RunPass();

  // "SoundStreamThread": manual-reset, set by every registration change and by the stop.
  platform::Event wakeEvent{platform::Event::Reset::Manual};

 private:
  struct Entry {
    platform::Event* event = nullptr;
    SoundObject* sound = nullptr;
    bool operator==(const Entry&) const = default;
  };
  static int ThreadProc(core::WorkerThread* self);

  // Guarded by the stream lock.
  std::vector<Entry> used;
  std::vector<Entry> pending;
};

// Lives until the process ends (sounds destroyed at exit may still unregister).
extern SoundStreamThread& soundStreamThread;

}  // namespace sound
