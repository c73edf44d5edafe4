/*
 * Runs the thread that refills registered streams. Register and Unregister change its lists from
 * any thread and wake it; each pass refills the adopted entries, then adopts the pending ones.
 */
#include "sound/sound_stream_thread.h"

#include <algorithm>

#include "sound/sound_device.h"
#include "sound/sound_object.h"

namespace sound {

// Allocated and never freed, so it outlives every static that might unregister at exit.
SoundStreamThread& soundStreamThread = *new SoundStreamThread;

namespace {
// Longest time between two passes (ms).
constexpr uint32_t PassIntervalMs = 100;
}  // namespace

SoundStreamThread::SoundStreamThread() : core::WorkerThread(&SoundStreamThread::ThreadProc) {}

bool SoundStreamThread::Register(platform::Event* event, SoundObject* sound) {
  {
    std::lock_guard guard(lock);
    if (sound != nullptr) pending.push_back(Entry{event, sound});
  }
  wakeEvent.Set();
  return true;
}

bool SoundStreamThread::Unregister(platform::Event* event, SoundObject* sound) {
  {
    std::lock_guard guard(lock);
    const Entry entry{event, sound};
    used.erase(std::remove(used.begin(), used.end(), entry), used.end());
    pending.erase(std::remove(pending.begin(), pending.end(), entry), pending.end());
  }
  wakeEvent.Set();
  return true;
}

bool SoundStreamThread::StartThread() { return Start(&SoundStreamThread::ThreadProc); }

void SoundStreamThread::StopThread(uint32_t milliseconds) {
  stopRequested = 1;
  wakeEvent.Set();
  Wait(milliseconds);
}

size_t SoundStreamThread::UsedCount() {
  std::lock_guard guard(lock);
  return used.size();
}

size_t SoundStreamThread::PendingCount() {
  std::lock_guard guard(lock);
  return pending.size();
}

void SoundStreamThread::RunPass() {
  std::lock_guard sounds(soundLock);
  std::lock_guard streams(lock);
  // A refill may stop its stream, which unregisters it: walk a copy and skip what has left the list.
  const std::vector<Entry> registered = used;
  for (const Entry& entry : registered) {
    // An entry that an earlier refill in this pass unregistered is skipped, so its sound is not
    // refilled.
    if (std::find(used.begin(), used.end(), entry) == used.end()) continue;
    if (entry.event != nullptr && entry.event->IsSet()) entry.event->ResetEvent();
    (void)entry.sound->Refill();
  }
  // Entries join only after the refills, so a new stream gets its first refill on the next pass.
  used.insert(used.end(), pending.begin(), pending.end());
  pending.clear();
}

int SoundStreamThread::ThreadProc(core::WorkerThread* self) {
  auto* thread = static_cast<SoundStreamThread*>(self);
  platform::SetThreadPriority(0, platform::ThreadPriority::TimeCritical);
  while (thread->stopRequested == 0) {
    (void)thread->wakeEvent.Wait(PassIntervalMs);
    thread->wakeEvent.ResetEvent();
    // The stop is checked again after waking, so a stop request runs no further pass.
    if (thread->stopRequested != 0) break;
    thread->RunPass();
  }
  return 0;
}

}  // namespace sound
