#include "platform/game_clock.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

// The clock's state, shared by every thread. Made once and never destroyed, so that threads left running
// at exit can still read it.
struct ClockState {
  std::mutex mutex;
  std::condition_variable changed;  // a step, hold, run or wake: sleepers on the clock look again
  std::condition_variable ticked;   // the same, or a new frame tick: sleepers on the frame ticks look again
  bool held = false;
  uint32_t heldReading = 0;    // the reading while held
  uint32_t offset = 0;         // the reading minus TimeGetTime while running
  // Steps and holds are taken up by the frame thread (FrameClockReading), under the engine lock right before
  // it ticks: no effect that starts after a step is ticked by the time the step moved.
  uint32_t pendingMs = 0;      // stepped, not yet taken up
  uint64_t requested = 0;      // the generation of the last step or hold
  uint64_t generation = 0;     // the generation of the reading (taken up)
  uint64_t wakes = 0;          // raised by every hold, run and WakeGameClockSleepers
  uint64_t tickSerial = 0;     // raised by every frame tick at a new reading
  uint64_t tickGeneration = 0; // the generation of the last frame tick's reading
  // The engine thread, for the automation's step.
  int clockBound = 0;          // waits for the clock under way (nested)
  bool engineSleeping = false; // asleep in one of them
  uint64_t engineSeen = 0;     // the generation it looked at before it fell asleep
  uint64_t pictureRequest = 0;
  uint64_t pictureDone = 0;
  bool watched = false;
  GameClockHooks hooks;
  // The wakes of EngineClockWait, called outside `mutex` under their own lock.
  std::mutex wakersMutex;
  std::map<uint64_t, std::function<void()>> wakers;
  uint64_t nextWaker = 1;
};

ClockState& State() {
  static ClockState* state = new ClockState;
  return *state;
}

uint32_t ReadingLocked(const ClockState& s) { return s.held ? s.heldReading : TimeGetTime() + s.offset; }

// The watching automation looks at the step again.
void NotifyWatcherLocked(const ClockState& s) {
  if (s.watched) WakeUi();
}

void CallWakers(ClockState& s) {
  std::lock_guard lock(s.wakersMutex);
  for (auto& [id, wake] : s.wakers)
    if (wake) wake();
}

// Sleepers look again: under the lock for those that sleep on the clock, through their wakes for the
// others.
void WakeEverySleeper(ClockState& s, std::unique_lock<std::mutex>& lock) {
  s.changed.notify_all();
  s.ticked.notify_all();
  void (*wakeFrames)() = s.hooks.wakeFrameThread;
  lock.unlock();
  CallWakers(s);
  if (wakeFrames != nullptr) wakeFrames();
}

// Marks the engine thread asleep on the clock having seen `generation` for the life of the object.
class EngineAsleep {
 public:
  EngineAsleep(ClockState& s, uint64_t generation) : s(s) {
    ++s.clockBound;
    s.engineSleeping = true;
    s.engineSeen = generation;
    NotifyWatcherLocked(s);
  }
  ~EngineAsleep() {
    s.engineSleeping = false;
    --s.clockBound;
  }
  EngineAsleep(const EngineAsleep&) = delete;
  EngineAsleep& operator=(const EngineAsleep&) = delete;

 private:
  ClockState& s;
};

}  // namespace

uint32_t GameTime() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  return ReadingLocked(s);
}

GameClockReading ReadGameClock() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  return {ReadingLocked(s), s.generation};
}

bool GameClockHeld() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  return s.held;
}

uint64_t HoldGameClock() {
  ClockState& s = State();
  std::unique_lock lock(s.mutex);
  if (s.held) return s.requested;
  s.heldReading = ReadingLocked(s);
  s.held = true;
  const uint64_t generation = ++s.requested;
  ++s.wakes;
  WakeEverySleeper(s, lock);
  return generation;
}

void RunGameClock() {
  ClockState& s = State();
  std::unique_lock lock(s.mutex);
  if (!s.held) return;
  s.heldReading += s.pendingMs;
  s.pendingMs = 0;
  s.generation = s.requested;
  s.offset = s.heldReading - TimeGetTime();
  s.held = false;
  ++s.wakes;
  WakeEverySleeper(s, lock);
}

bool StepGameClock(uint32_t ms, uint64_t& generation) {
  ClockState& s = State();
  std::unique_lock lock(s.mutex);
  if (!s.held) return false;
  s.pendingMs += ms;
  generation = ++s.requested;
  void (*wakeFrames)() = s.hooks.wakeFrameThread;
  lock.unlock();
  if (wakeFrames != nullptr) wakeFrames();
  return true;
}

GameClockReading FrameClockReading() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.held) {
    s.heldReading += s.pendingMs;
    s.pendingMs = 0;
    s.generation = s.requested;
  }
  return {ReadingLocked(s), s.generation};
}

bool FrameTickedAt(uint64_t generation) {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  return s.tickGeneration >= generation;
}

void InstallGameClockHooks(const GameClockHooks& hooks) {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.hooks = hooks;
  // Without a frame thread no frame will begin: the pictures asked for are the one presented last.
  if (hooks.wakeFrameThread == nullptr) s.pictureDone = s.pictureRequest;
}

void ReportFrameTick(uint64_t generation, uint32_t elapsed) {
  ClockState& s = State();
  std::unique_lock lock(s.mutex);
  if (elapsed == 0 && generation == s.tickGeneration) return;  // the same held reading again
  ++s.tickSerial;
  const bool newReading = generation != s.tickGeneration;
  s.tickGeneration = generation;
  s.ticked.notify_all();
  NotifyWatcherLocked(s);
  if (!newReading) return;
  // A step's reading has been ticked: now the sleepers on the clock look at it.
  s.changed.notify_all();
  lock.unlock();
  CallWakers(s);
}

uint64_t PictureRequestNow() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  return s.pictureRequest;
}

void ReportFrameDone(uint64_t pictureRequestSeen) {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  if (pictureRequestSeen <= s.pictureDone) return;
  s.pictureDone = pictureRequestSeen;
  NotifyWatcherLocked(s);
}

bool SleepUntilGameTime(uint32_t deadline) {
  ClockState& s = State();
  std::unique_lock lock(s.mutex);
  const uint32_t now = ReadingLocked(s);
  if (GameTimeReached(now, deadline)) return true;
  const uint64_t ticked = s.tickGeneration, wakes = s.wakes;
  {
    EngineAsleep asleep(s, s.generation);
    if (s.held)
      s.changed.wait(lock, [&] { return s.tickGeneration != ticked || s.wakes != wakes; });
    else
      s.changed.wait_for(lock, std::chrono::milliseconds(deadline - now), [&] { return s.wakes != wakes; });
  }
  return GameTimeReached(ReadingLocked(s), deadline);
}

uint64_t FrameTickSerial() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  return s.tickSerial;
}

void SleepUntilFrameTick(uint64_t serialSeen, uint32_t maxRealMs) {
  ClockState& s = State();
  std::unique_lock lock(s.mutex);
  if (s.tickSerial != serialSeen) return;
  const uint64_t wakes = s.wakes;
  const auto lookAgain = [&] { return s.tickSerial != serialSeen || s.wakes != wakes; };
  EngineAsleep asleep(s, s.tickGeneration);
  if (s.held)
    s.ticked.wait(lock, lookAgain);
  else
    s.ticked.wait_for(lock, std::chrono::milliseconds(maxRealMs), lookAgain);
}

void WakeGameClockSleepers() {
  ClockState& s = State();
  std::unique_lock lock(s.mutex);
  ++s.wakes;
  s.changed.notify_all();
  s.ticked.notify_all();
  lock.unlock();
  CallWakers(s);
}

EngineClockWait::EngineClockWait(std::function<void()> wake) {
  ClockState& s = State();
  {
    std::lock_guard lock(s.mutex);
    ++s.clockBound;
  }
  std::lock_guard lock(s.wakersMutex);
  id = s.nextWaker++;
  s.wakers.emplace(id, std::move(wake));
}

EngineClockWait::~EngineClockWait() {
  ClockState& s = State();
  {
    std::lock_guard lock(s.wakersMutex);
    s.wakers.erase(id);
  }
  std::lock_guard lock(s.mutex);
  s.engineSleeping = false;
  --s.clockBound;
}

void EngineClockWait::Sleeping(uint64_t generation) {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.engineSleeping = true;
  s.engineSeen = generation;
  NotifyWatcherLocked(s);
}

void EngineClockWait::Woken() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.engineSleeping = false;
}

bool ClockStepSettled(uint64_t generation, bool waitingForPlayer) {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.tickGeneration < generation) return false;
  if (s.engineSleeping && s.engineSeen >= generation) return true;
  return s.clockBound == 0 && waitingForPlayer;
}

uint64_t RequestSettledPicture() {
  ClockState& s = State();
  std::unique_lock lock(s.mutex);
  const uint64_t request = ++s.pictureRequest;
  void (*wakeFrames)() = s.hooks.wakeFrameThread;
  if (wakeFrames == nullptr) s.pictureDone = request;
  lock.unlock();
  if (wakeFrames != nullptr) wakeFrames();
  return request;
}

bool SettledPictureDone(uint64_t request) {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  return s.pictureDone >= request;
}

void WatchClockStep(bool watching) {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.watched = watching;
}

}  // namespace platform
