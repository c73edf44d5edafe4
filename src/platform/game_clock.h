// The game clock: the one clock that every timed effect of a game reads. The frame thread's elapsed time
// (and through it every layer move, fade, scroll, scale and rotation, sprite animation and the particles),
// `Wait` and the script timers, text speed and the time-outs of key waits and choices all count its
// milliseconds. Sound playback is paced by the sound device and keeps real time, as do sound fades.
//
// Normally it follows the monotonic clock (platform::TimeGetTime) from start-up. The automation of headless
// runs can hold it ("clock hold"): it then stands at its reading and only steps move it ("clock step MS",
// MS milliseconds at once); "clock run" lets it go on in real time from where it stands. Readings are
// milliseconds that wrap at 2^32: compare them by unsigned difference, as with TimeGetTime.
//
// A step is race-free. StepGameClock raises the clock's generation; the frame thread takes the step up
// right before its next tick, and the waits on the clock look at the new reading only after that tick, so
// an effect that starts after a step is never ticked by the time the step moved. The step is settled
// (ClockStepSettled) once
//  1. the frame thread has ticked at a reading of that generation (ReportFrameTick),
//  2. the engine thread waits again, either for the clock having seen that generation (SleepUntilGameTime,
//     SleepUntilFrameTick, an EngineClockWait) or for the player in a wait that does not read the clock,
//  3. and a frame begun after both has finished (RequestSettledPicture, then ReportFrameDone),
// so that the picture presented last shows every effect at exactly the new reading.
//
// Waits on the clock never spin while it is held: they sleep until a step, a hold or run, or
// WakeGameClockSleepers (called for every message the UI thread dispatches, so the player's input and the
// program's requests end them) wakes them. The frame thread goes on ticking and presenting at the held
// reading, so FrameThread::Sync still completes.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// A reading of the game clock and the generation it belongs to (raised by every step).
struct GameClockReading {
  uint32_t ms = 0;
  uint64_t generation = 0;
};

// True when the reading `now` has reached `deadline` (no more than 2^31 ms behind it).
inline bool GameTimeReached(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

// --- reading (any thread) ---
// The game clock's milliseconds.
uint32_t GameTime();
GameClockReading ReadGameClock();
bool GameClockHeld();

// --- control (the automation, UI thread) ---
// The clock stops at its reading. Returns the generation of the held reading: the hold is complete for
// the picture once the frame thread has ticked at it (FrameTickedAt), so that nothing started afterwards
// is ticked by time that passed before the hold.
uint64_t HoldGameClock();
// The clock goes on in real time from its reading.
void RunGameClock();
// A held clock moves ms forward at once and its generation rises; gives the new generation. The frame
// thread takes the step up at its next frame (woken at once), right before it ticks, and the sleepers on
// the clock look at the new reading once it has ticked. False (nothing done) when the clock is not held.
[[nodiscard]] bool StepGameClock(uint32_t ms, uint64_t& generation);

// --- the frame thread ---
// What the clock needs from the frame thread: a way to start a frame at once. Installed by the frame
// thread when it starts and taken out (null) when it stops; while there is none, a picture asked for
// (RequestSettledPicture) is done at once: the picture presented last is the one that stays.
struct GameClockHooks {
  void (*wakeFrameThread)() = nullptr;
};
void InstallGameClockHooks(const GameClockHooks& hooks);
// The reading a frame ticks at, taking up the steps made since the previous frame; the frame thread reads
// it under the engine lock right before its tick.
GameClockReading FrameClockReading();
// The frame thread ticked the layers by `elapsed` ms at a reading of this generation; called after it has
// let go of the engine lock, since it wakes the sleepers on the clock.
void ReportFrameTick(uint64_t generation, uint32_t elapsed);
// True once the frame thread has ticked at a reading of that generation or a later one.
bool FrameTickedAt(uint64_t generation);
// The picture request a frame sees when it begins (read under the engine lock), and the report at its end.
uint64_t PictureRequestNow();
void ReportFrameDone(uint64_t pictureRequestSeen);

// --- sleeping on the clock (engine thread only) ---
// Sleeps until the clock reads `deadline` or later, or until woken (a step, hold, run or
// WakeGameClockSleepers). True when the deadline has been reached. Callers loop, checking their own ends.
bool SleepUntilGameTime(uint32_t deadline);
// A count that rises whenever the frame thread ticks the layers at a new reading (a tick by 0 ms at the
// same held reading does not count).
uint64_t FrameTickSerial();
// Sleeps until the frame thread has ticked past `serialSeen` (FrameTickSerial read before the caller looked
// at what the tick changes, under the engine lock), or until woken; while the clock runs, at most
// maxRealMs.
void SleepUntilFrameTick(uint64_t serialSeen, uint32_t maxRealMs);
// Wakes every sleeper on the clock, so that it looks at its ends again. Any thread.
void WakeGameClockSleepers();

// A wait of the engine thread on a condition variable of its own that also ends at a time of the clock (a
// timed wait for the player). While it is alive, steps, holds, runs and wakes call `wake` (from their own
// thread, without any lock of the clock held), which must take the waiter's mutex before notifying, so
// that no wake falls between the waiter's look at the clock and its sleep.
class EngineClockWait {
 public:
  // `wake` may be empty for a wait that sleeps only through SleepUntilGameTime.
  explicit EngineClockWait(std::function<void()> wake = {});
  ~EngineClockWait();
  EngineClockWait(const EngineClockWait&) = delete;
  EngineClockWait& operator=(const EngineClockWait&) = delete;

  // The engine thread is about to sleep, having looked at a reading of this generation; Woken when it runs
  // again.
  void Sleeping(uint64_t generation);
  void Woken();

 private:
  uint64_t id;
};

// --- the automation's step ---
// True when the step to `generation` is settled as far as the frame and engine threads go (1 and 2 above);
// waitingForPlayer: the engine thread waits for the player (a key wait, a box, a menu).
bool ClockStepSettled(uint64_t generation, bool waitingForPlayer);
// Asks for a frame begun from now on and wakes the frame thread; returns the request to pass to
// SettledPictureDone. Done at once when no frame thread runs.
uint64_t RequestSettledPicture();
// True once a frame that began after the request has finished.
bool SettledPictureDone(uint64_t request);
// While a step is watched, the frame and engine threads wake the UI thread at each report.
void WatchClockStep(bool watching);

}  // namespace platform
