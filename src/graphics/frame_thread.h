// The frame thread (`frameThread`): about every 16 ms it takes the engine lock, advances every layer
// animation by the time that really passed and, when something changed, composes and presents the picture
// (with either renderer), then signals frame-done.
//
// What it ticks and composes is its client, the game window's picture (FrameClient); the frame thread
// itself knows nothing of windows. A command that needs its change on screen before it goes on calls
// FrameThread::Sync, which starts a frame at once and waits for it.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/worker_thread.h"
#include "graphics/engine_lock.h"
#include "platform/sync.h"

namespace graphics {

// What the frame thread drives each frame, under the engine lock. A client that goes away stops being
// driven: its destructor waits for a frame under way (it takes the engine lock) and takes it out of the
// frame thread's hands, whatever the order in which static objects are destroyed.
class FrameClient {
 public:
  virtual ~FrameClient() { StopBeingDriven(); }
  // Advances the layer animations by the elapsed milliseconds; true when the picture must be composed (it
  // changed, or the dirty rectangle is not empty).
  virtual bool TickLayers(uint32_t elapsed) = 0;
  // Composes the picture and presents it.
  virtual bool ComposeAndPresent() = 0;

 protected:
  // Waits for a frame under way and keeps the frame thread from driving this client again. A derived
  // client calls it first in its destructor, before its own parts go.
  void StopBeingDriven();
};

// The frame period in milliseconds.
constexpr int32_t FrameIntervalMs = 16;

class FrameThread : public core::WorkerThread {
 public:
  FrameThread();
  // Stops the thread (at most 1000 ms).
  ~FrameThread() override;

  // Starts the thread with FrameThreadProc.
  [[nodiscard]] bool Start();
  // Asks the thread to end, wakes it and waits at most 1000 ms for it; true.
  bool Stop();
  // Wakes the frame thread and waits at most one interval for the frame it then runs (or the one under
  // way) to finish, then enters and leaves the engine lock: on return no composition is in progress.
  // Returns at once when the caller holds the engine lock (waiting then would only stall both threads).
  void Sync();
  // The picture frames are made of (one for the whole program); null: frames tick nothing.
  void SetClient(FrameClient* picture);

  EngineLock& engineLock;  // the engine lock of the whole program
  platform::Event wakeEvent{platform::Event::Reset::Auto};
  platform::Event frameDoneEvent{platform::Event::Reset::Auto};
  std::atomic<int32_t> interval{FrameIntervalMs};

 private:
  static int FrameThreadProc(core::WorkerThread* self);
  // One frame: the tick and, when asked for, composition and presentation.
  static void RunFrame(uint32_t elapsed);
};

extern FrameThread frameThread;

}  // namespace graphics
