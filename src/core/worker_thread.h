// The thread object that owns every background thread of the program.
//
// A derived object adds what its thread does; starting and stopping are the same for all. Linux has no
// safe way to kill a thread, so stopping is a bounded wait: a thread still running after its time is
// left behind (detached) and the process later ends without running what it may still use.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace core {

class WorkerThread {
 public:
  // The thread's body; its argument is the thread object. The result is the thread's exit code.
  using Procedure = int (*)(WorkerThread* self);

  WorkerThread() = default;
  explicit WorkerThread(Procedure procedure) : procedure(procedure) {}
  // Stops the thread as Wait(1000) does.
  virtual ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Stores the procedure, clears the stop flag and starts a new thread running procedure(this).
  // An earlier thread that has ended is joined; one still running is left to end on its own.
  [[nodiscard]] bool Start(Procedure newProcedure);
  // Start with the stored procedure.
  [[nodiscard]] bool Restart();
  // Sets the stop flag and waits at most the given milliseconds for the thread to end. A thread that
  // has not ended by then is detached and keeps running until the process ends.
  void Wait(uint32_t milliseconds);
  // True while a started thread has not returned from its procedure.
  bool IsRunning() const;
  // Waits at most the given milliseconds for the running thread to end, without joining or letting it go:
  // for a thread other than the one that starts and stops it. True when it has ended (or none runs).
  bool WaitForEnd(uint32_t milliseconds) const;

  // For derived objects that need one (the frame thread's engine lock, the sound objects).
  std::recursive_mutex lock;
  // 1 asks the procedure to return; polled by the procedure at its own pace.
  std::atomic<uint8_t> stopRequested{0};
  Procedure procedure = nullptr;
  // Kernel id of the running thread (0 before the first start).
  std::atomic<uint32_t> threadId{0};

 private:
  // Shared with the thread itself, so a detached thread never touches a later run's state.
  struct RunState {
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
  };
  std::thread thread;
  std::shared_ptr<RunState> runState;
};

}  // namespace core
