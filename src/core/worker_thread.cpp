/*
 * Runs a stored procedure on a std::thread and gives each run a fresh RunState, which the thread
 * marks finished under its mutex and signals through its condition variable. Restart joins or lets
 * go of the earlier thread before starting another. Wait sets stopRequested, waits a bounded time,
 * then joins or detaches. IsRunning and WaitForEnd only read the current run's state.
 */
#include "core/worker_thread.h"

#include <chrono>

#include "platform/sync.h"

namespace core {

WorkerThread::~WorkerThread() { Wait(1000); }

bool WorkerThread::Start(Procedure newProcedure) {
  procedure = newProcedure;
  return Restart();
}

bool WorkerThread::Restart() {
  if (procedure == nullptr) return false;
  // Assigning to a joinable std::thread ends the process, so the old thread is joined or detached
  // first.
  if (thread.joinable()) {
    if (IsRunning())
      thread.detach();
    else
      thread.join();
  }
  stopRequested = 0;
  // The lambda keeps its own reference to this state, so an earlier detached thread marks only its
  // own run finished.
  auto state = std::make_shared<RunState>();
  runState = state;
  Procedure body = procedure;
  try {
    thread = std::thread([this, state, body] {
      threadId = platform::CurrentThreadId();
      body(this);
      std::lock_guard<std::mutex> guard(state->mutex);
      state->finished = true;
      state->ended.notify_all();
    });
  } catch (const std::system_error&) {
    // The std::thread constructor throws when no thread can start; with no state left, IsRunning
    // reports false.
    runState.reset();
    return false;
  }
  return true;
}

bool WorkerThread::IsRunning() const {
  std::shared_ptr<RunState> state = runState;
  if (!state) return false;
  std::lock_guard<std::mutex> guard(state->mutex);
  return !state->finished;
}

bool WorkerThread::WaitForEnd(uint32_t milliseconds) const {
  std::shared_ptr<RunState> state = runState;
  if (!state) return true;
  std::unique_lock<std::mutex> guard(state->mutex);
  return state->ended.wait_for(guard, std::chrono::milliseconds(milliseconds), [&] { return state->finished; });
}

void WorkerThread::Wait(uint32_t milliseconds) {
  stopRequested = 1;
  if (!thread.joinable()) return;
  if (thread.get_id() == std::this_thread::get_id()) {
    // A thread that stops itself cannot wait for its own end.
    thread.detach();
    return;
  }
  std::shared_ptr<RunState> state = runState;
  bool finished;
  {
    std::unique_lock<std::mutex> guard(state->mutex);
    finished = state->ended.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                     [&] { return state->finished; });
  }
  // Joining only a finished thread keeps the wait bounded; detaching makes the member unjoinable
  // either way.
  if (finished)
    thread.join();
  else
    thread.detach();
}

}  // namespace core
