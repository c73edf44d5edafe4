#include "graphics/frame_thread.h"

#include <optional>

#include "platform/clock.h"
#include "platform/game_clock.h"

namespace graphics {

FrameThread frameThread;

namespace {

// How long stopping waits for the thread to end.
constexpr uint32_t StopWaitMs = 1000;

// The picture frames are made of. Constant-initialised and never destroyed, like the engine lock, so that a
// client destroyed during static destruction can still take itself out.
constinit std::atomic<FrameClient*> frameClient{nullptr};

}  // namespace

void FrameClient::StopBeingDriven() {
  EngineLockHold hold(engineLock);  // no frame is under way meanwhile
  FrameClient* self = this;
  frameClient.compare_exchange_strong(self, nullptr);
}

FrameThread::FrameThread() : engineLock(graphics::engineLock) {}

FrameThread::~FrameThread() { (void)Stop(); }

bool FrameThread::Start() {
  // The game clock's steps start the program's frames at once.
  if (this == &frameThread) platform::InstallGameClockHooks({.wakeFrameThread = [] { frameThread.wakeEvent.Set(); }});
  return WorkerThread::Start(&FrameThreadProc);
}

bool FrameThread::Stop() {
  stopRequested = 1;
  wakeEvent.Set();
  Wait(StopWaitMs);
  if (this == &frameThread) platform::InstallGameClockHooks({});
  return true;
}

void FrameThread::Sync() {
  if (engineLock.HeldByThisThread()) {
    wakeEvent.Set();
    return;
  }
  if (IsRunning()) {
    // A frame-done left from an earlier frame must not end the wait: only the frame now under way or the
    // one the wake starts shows the caller's change.
    frameDoneEvent.ResetEvent();
    wakeEvent.Set();
    int32_t period = interval.load();
    (void)frameDoneEvent.Wait(period > 0 ? static_cast<uint32_t>(period) : 0);
  }
  EngineLockHold hold(engineLock);
}

void FrameThread::SetClient(FrameClient* picture) {
  EngineLockHold hold(engineLock);
  frameClient.store(picture);
}

void FrameThread::RunFrame(uint32_t elapsed) {
  FrameClient* picture = frameClient.load();
  if (picture == nullptr) return;
  // Also with the accelerated renderer, a picture whose inputs did not change is not drawn again: the frame
  // last presented still shows it.
  if (picture->TickLayers(elapsed)) (void)picture->ComposeAndPresent();
}

int FrameThread::FrameThreadProc(core::WorkerThread* worker) {
  auto* self = static_cast<FrameThread*>(worker);
  // Frames are timed by the game clock. While the automation holds it, frames still come every interval
  // of real time (a step wakes the thread at once) and tick by what the clock moved: 0 ms between steps.
  // The reading is taken under the engine lock right before the tick, and reported once the lock is let
  // go, which is when the waits on the clock look at it.
  uint32_t start = platform::FrameClockReading().ms;
  std::optional<platform::GameClockReading> ticked;
  uint32_t tickedElapsed = 0;
  uint64_t pictureRequest = 0;
  self->engineLock.lock();
  while (self->stopRequested.load() == 0) {
    const uint32_t sinceStart = platform::GameTime() - start;
    self->engineLock.unlock();
    if (ticked.has_value()) {
      platform::ReportFrameTick(ticked->generation, tickedElapsed);
      platform::ReportFrameDone(pictureRequest);
      ticked.reset();
    }
    int32_t period = self->interval.load();
    uint32_t wanted = period > 0 ? static_cast<uint32_t>(period) : 0;
    if (sinceStart < wanted) {
      (void)self->wakeEvent.Wait(wanted - sinceStart);
    } else {
      platform::Sleep(0);
    }
    self->engineLock.lock();
    const platform::GameClockReading now = platform::FrameClockReading();
    pictureRequest = platform::PictureRequestNow();
    tickedElapsed = now.ms - start;
    start = now.ms;
    if (self->stopRequested.load() == 0) RunFrame(tickedElapsed);
    ticked = now;
    self->frameDoneEvent.Set();
  }
  self->engineLock.unlock();
  if (ticked.has_value()) platform::ReportFrameTick(ticked->generation, tickedElapsed);
  return 0;
}

}  // namespace graphics
