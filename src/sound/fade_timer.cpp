/*
 * Runs the fade timer thread, which wakes every FadeTimerPeriodMs and calls FadeTick on each
 * registered manager whose slot is active. Register and Unregister edit the slot table under
 * soundLock, and the thread reads it under the same lock, so a manager is never ticked while its
 * slot is being changed. The first successful Register starts the thread, and StopThread ends it
 * for good.
 */
#include "sound/fade_timer.h"

#include "platform/clock.h"
#include "sound/sound_device.h"
#include "sound/sound_manager.h"

namespace sound {

FadeTimer& fadeTimer = *new FadeTimer;

FadeTimer::FadeTimer() : core::WorkerThread(&FadeTimer::ThreadProc) {}

int32_t FadeTimer::Register(SoundManager* manager, bool active) {
  std::lock_guard guard(soundLock);
  // FadeTimerSlotCount stands for "not found" until one of the two passes sets an index.
  int32_t index = FadeTimerSlotCount;
  for (int32_t i = 0; i < FadeTimerSlotCount; ++i) {
    if (slots[static_cast<size_t>(i)].manager == manager) {
      index = i;
      break;
    }
  }
  // Only a manager without a slot takes a free one, so registering twice keeps one slot and its
  // first active flag.
  if (index == FadeTimerSlotCount) {
    for (int32_t i = 0; i < FadeTimerSlotCount; ++i) {
      Slot& slot = slots[static_cast<size_t>(i)];
      if (slot.manager != nullptr) continue;
      slot = Slot{manager, active ? 1 : 0};
      index = i;
      break;
    }
  }
  // The thread starts only when a slot was obtained and StopThread has not been called; a failed
  // Restart still returns the slot index.
  if (index < FadeTimerSlotCount && !stoppedForGood && !IsRunning()) (void)Restart();
  return index;
}

void FadeTimer::Unregister(SoundManager* manager) {
  std::lock_guard guard(soundLock);
  for (Slot& slot : slots)
    if (slot.manager == manager) slot = Slot{};
}

void FadeTimer::StopThread(uint32_t milliseconds) {
  // The flag is set before the wait so that a later Register cannot start the thread again.
  stoppedForGood = true;
  Wait(milliseconds);
}

int FadeTimer::ThreadProc(core::WorkerThread* self) {
  auto* timer = static_cast<FadeTimer*>(self);
  platform::SetThreadPriority(0, platform::ThreadPriority::AboveNormal);
  uint32_t t0 = platform::TimeGetTime();
  while (timer->stopRequested == 0) {
    // Sleep out the rest of the period (shortened by the time the last tick took). Each manager then moves
    // every fade on by the time since that fade last moved, so the fades follow the real time.
    uint32_t sinceLast = platform::TimeGetTime() - t0;
    // t0 is taken before the previous tick, so the tick's own time is subtracted: a tick that took
    // 3 ms leaves a 7 ms wait, and one that took 10 ms or more only yields. Unsigned subtraction
    // also stays right when the clock value wraps.
    if (sinceLast < FadeTimerPeriodMs) {
      timer->sleepEvent.ResetEvent();
      (void)timer->sleepEvent.Wait(FadeTimerPeriodMs - sinceLast);
    } else {
      platform::Sleep(0);
    }
    // A stop requested during the sleep ends the loop without one more tick.
    if (timer->stopRequested != 0) break;
    uint32_t t = platform::TimeGetTime();
    {
      std::lock_guard guard(soundLock);
      for (const Slot& slot : timer->slots)
        if (slot.manager != nullptr && slot.active == 1) (void)slot.manager->FadeTick();
    }
    t0 = t;
  }
  return 0;
}

bool RegisterWithFadeTimer(SoundManager* manager, bool active) {
  (void)fadeTimer.Register(manager, active);
  return true;
}

bool UnregisterFromFadeTimer(SoundManager* manager) {
  fadeTimer.Unregister(manager);
  return true;
}

}  // namespace sound
