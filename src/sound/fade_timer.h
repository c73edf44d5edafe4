// The fade timer (`fadeTimer`): every 10 ms it advances the fades of every registered SoundManager
// through SoundManager::FadeTick, which moves each fade on by the real time since that fade last moved
// (or started), so that fades keep their time even when a wait or a tick runs late, and a fade that
// starts between two ticks is not given the time before it started.
//
// The thread starts with the first registration (until then it would have nothing to do) and never again
// after StopThread. Slots are written and ticked under soundLock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/worker_thread.h"
#include "platform/sync.h"

namespace sound {

class SoundManager;

constexpr uint32_t FadeTimerPeriodMs = 10;
constexpr int32_t FadeTimerSlotCount = 10;

class FadeTimer : public core::WorkerThread {
 public:
  FadeTimer();

  // The manager's slot index: its existing slot (active flag unchanged), else the first free slot, which
  // takes (manager, active); FadeTimerSlotCount when every slot is taken. Starts the thread when needed.
  int32_t Register(SoundManager* manager, bool active);
  // Clears the manager's slot.
  void Unregister(SoundManager* manager);

  // Stops the thread (at most the given ms) for good.
  void StopThread(uint32_t milliseconds);

 private:
  struct Slot {
    SoundManager* manager = nullptr;
    int32_t active = 0;
  };
  static int ThreadProc(core::WorkerThread* self);

  platform::Event sleepEvent{platform::Event::Reset::Auto};  // never set: a timed sleep
  std::array<Slot, FadeTimerSlotCount> slots{};               // guarded by soundLock
  std::atomic<bool> stoppedForGood{false};
};

// Lives until the process ends, so managers destroyed at exit can still unregister.
extern FadeTimer& fadeTimer;

// fadeTimer.Register; always true.
bool RegisterWithFadeTimer(SoundManager* manager, bool active);
// fadeTimer.Unregister; always true.
bool UnregisterFromFadeTimer(SoundManager* manager);

}  // namespace sound
