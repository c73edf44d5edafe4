/*
 * Keeps the one UI state and the hand-off of work between threads. A sender queues a SentItem that
 * lives on its own stack, wakes the UI thread, and polls sentDone until the item is marked done.
 * EndUiLoop and ReleaseSendersOfParkedUi mark items done without a result, so every waiting sender
 * returns, and after EndUiLoop new sends fail at once.
 */
#include "platform/ui_state.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "platform/saturate.h"

namespace platform {

UiState& Ui() {
  static UiState* state = new UiState;
  return *state;
}

bool HasRealDisplay() {
  const UiState& ui = Ui();
  return ui.sdlStarted.load() && !ui.headlessDriver.load() && !ui.displayLost.load();
}

void WakeUiLocked(UiState& ui) {
  // The count changes under the mutex with every wake, so a wake that comes while nobody is
  // waiting can still be seen by a thread that compares the count later.
  ++ui.wakeCount;
  ui.wake.notify_all();
}

void WakeUi() {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  WakeUiLocked(ui);
}

bool IsUiThread() {
  const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
  const pid_t ui = Ui().uiThread.load();
  // Before a UI thread is recorded, the main thread stands for it: on Linux the main thread's id
  // equals the process id.
  if (ui == 0) return self == getpid();
  return self == ui;
}

bool IsWindowLocked(const UiState& ui, WindowHandle window) {
  return window != nullptr && ui.windows.count(window) != 0;
}

Rect ChildArea(const Window& child) {
  return Rect{child.x, child.y, SaturateToInt32(int64_t{child.x} + child.width),
              SaturateToInt32(int64_t{child.y} + child.height)};
}

bool IsTopLevel(const Window& window) { return (window.style & WsChild) == 0; }

WindowHandle InputTargetWindow() {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  WindowHandle best = nullptr;
  for (Window* window : ui.windows) {
    if (!window->visible || !IsTopLevel(*window)) continue;
    if (best == nullptr || window->shownOrder > best->shownOrder) best = window;
  }
  return best;
}

bool SendTaskToUi(const std::function<LResult()>& task, LResult& result) {
  if (IsUiThread()) {
    result = task();
    return true;
  }
  UiState& ui = Ui();
  SentItem item;
  item.task = task;
  std::unique_lock lock(ui.mutex);
  if (ui.loopEnded) return false;
  ui.sent.push_back(&item);
  WakeUiLocked(ui);
  // Bounded waits: EndUiLoop releases queued items, and an item being handled always completes.
  while (!item.done) ui.sentDone.wait_for(lock, std::chrono::milliseconds(100));
  // handled stays false for an item released by EndUiLoop or ReleaseSendersOfParkedUi, so the
  // caller gets false instead of their 0.
  if (!item.handled) return false;
  result = item.result;
  return true;
}

void EndUiLoop() {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  ui.loopEnded = true;
  // Each item is finished and the queue emptied under one lock, because a sender may leave as soon
  // as it sees done, and its item goes away with its stack.
  for (SentItem* item : ui.sent) {
    item->result = 0;
    item->done = true;
  }
  ui.sent.clear();
  ui.posted.clear();
  ui.sentDone.notify_all();
  WakeUiLocked(ui);
}

void ReleaseSendersOfParkedUi() {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  for (SentItem* item : ui.sentInHandling) {
    item->result = 0;
    item->handled = false;
    item->done = true;
  }
  ui.sentInHandling.clear();
  ui.sentDone.notify_all();
}

}  // namespace platform
