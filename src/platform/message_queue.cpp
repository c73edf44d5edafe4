// SendMessage, PostMessage, the UI thread's GetMessage/PeekMessage and the timers.
#include <algorithm>

#include "platform/automation_runner.h"
#include "platform/game_clock.h"
#include "platform/session_end.h"
#include "platform/ui_pump.h"
#include "platform/ui_state.h"
#include "platform/window.h"

namespace platform {
namespace {

enum class Taken { Nothing, Message, Quit };

// Takes the next posted message, else the quit (when allowed).
Taken TakePosted(Message& message, bool allowQuit) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  while (!ui.posted.empty()) {
    message = ui.posted.front();
    ui.posted.pop_front();
    if (IsWindowLocked(ui, message.window)) return Taken::Message;
  }
  if (ui.quitPosted && allowQuit) {
    ui.quitPosted = false;
    message = Message{nullptr, WmQuit, static_cast<WParam>(ui.quitCode), 0};
    return Taken::Quit;
  }
  return Taken::Nothing;
}

// Takes the timer that has been due longest.
Taken TakeTimer(Message& message) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  const UiClock::time_point now = UiClock::now();
  Timer* due = nullptr;
  for (Timer& timer : ui.timers) {
    if (timer.due > now) continue;
    if (due == nullptr || timer.due < due->due) due = &timer;
  }
  if (due == nullptr) return Taken::Nothing;
  due->due = now + std::chrono::milliseconds(due->periodMs);
  message = Message{due->window, WmTimer, due->id, 0};
  return Taken::Message;
}

// Posted messages first, then the automation's next step (which may post input), then timers, which
// come only when nothing else is waiting.
Taken TakeNext(Message& message, bool allowQuit) {
  PumpUi();
  Taken taken = TakePosted(message, allowQuit);
  if (taken != Taken::Nothing) return taken;
  StepAutomationWhenIdle();
  taken = TakePosted(message, allowQuit);
  if (taken != Taken::Nothing) return taken;
  return TakeTimer(message);
}

bool LoopEnded(int& code) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  code = ui.quitCode;
  return ui.loopEnded;
}

}  // namespace

LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  UiState& ui = Ui();
  if (IsUiThread()) {
    WindowProcedure procedure = nullptr;
    {
      std::lock_guard lock(ui.mutex);
      if (!IsWindowLocked(ui, window)) return 0;
      procedure = window->procedure;
    }
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
  }
  SentItem item;
  item.window = window;
  item.message = message;
  item.wParam = wParam;
  item.lParam = lParam;
  std::unique_lock lock(ui.mutex);
  if (ui.loopEnded || !IsWindowLocked(ui, window)) return 0;
  ui.sent.push_back(&item);
  WakeUiLocked(ui);
  // Bounded waits: EndUiLoop releases queued items, and an item being handled always completes.
  while (!item.done) ui.sentDone.wait_for(lock, std::chrono::milliseconds(100));
  return item.handled ? item.result : 0;
}

void ServeSentMessages() {
  if (!IsUiThread()) return;
  UiState& ui = Ui();
  for (;;) {
    SentItem* item = nullptr;
    WindowProcedure procedure = nullptr;
    {
      std::lock_guard lock(ui.mutex);
      if (ui.sent.empty()) return;
      item = ui.sent.front();
      ui.sent.pop_front();
      ui.sentInHandling.push_back(item);
      if (!item->task && IsWindowLocked(ui, item->window)) procedure = item->window->procedure;
    }
    // Popped: only this thread touches the item until it is marked done.
    LResult result = 0;
    if (item->task) {
      result = item->task();
    } else if (procedure != nullptr) {
      result = procedure(item->window, item->message, item->wParam, item->lParam);
    }
    std::lock_guard lock(ui.mutex);
    std::erase(ui.sentInHandling, item);
    item->result = result;
    item->handled = true;
    item->done = true;
    ui.sentDone.notify_all();
  }
}

bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  if (ui.loopEnded || !IsWindowLocked(ui, window)) return false;
  ui.posted.push_back(Message{window, message, wParam, lParam});
  WakeUiLocked(ui);
  return true;
}

void PostQuitMessage(int exitCode) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  ui.quitPosted = true;
  ui.quitCode = exitCode;
  WakeUiLocked(ui);
}

bool GetMessage(Message& message) {
  int code = 0;
  if (LoopEnded(code)) {
    message = Message{nullptr, WmQuit, static_cast<WParam>(code), 0};
    return false;
  }
  for (;;) {
    // Once the session ends, its WmEndSession goes out (once); the quit it posts comes after whatever
    // the windows post meanwhile.
    DeliverSessionEnd();
    const Taken taken = TakeNext(message, true);
    if (taken == Taken::Quit) {
      EndUiLoop();
      return false;
    }
    if (taken == Taken::Message) return true;
    WaitForUiWork(100);
  }
}

bool RemovePostedMessage(WindowHandle window, uint32_t first, uint32_t last) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  const auto found = std::find_if(ui.posted.begin(), ui.posted.end(), [&](const Message& posted) {
    return posted.window == window && posted.message >= first && posted.message <= last;
  });
  if (found == ui.posted.end()) return false;
  ui.posted.erase(found);
  return true;
}

bool PeekMessage(Message& message) { return TakeNext(message, false) == Taken::Message; }

void TranslateMessage(const Message& message) {}

LResult DispatchMessage(const Message& message) {
  UiState& ui = Ui();
  WindowProcedure procedure = nullptr;
  {
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, message.window)) return 0;
    procedure = message.window->procedure;
  }
  if (procedure == nullptr) return 0;
  const LResult result = procedure(message.window, message.message, message.wParam, message.lParam);
  // The message may have been the player's input or a request of the program that ends a wait on the
  // game clock: while the clock is held nothing else would make such a wait look again.
  WakeGameClockSleepers();
  return result;
}

bool SetTimer(WindowHandle window, uintptr_t id, uint32_t periodMs) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  if (!IsWindowLocked(ui, window)) return false;
  const uint32_t period = std::max<uint32_t>(periodMs, 10);
  const UiClock::time_point due = UiClock::now() + std::chrono::milliseconds(period);
  for (Timer& timer : ui.timers) {
    if (timer.window != window || timer.id != id) continue;
    timer.periodMs = period;
    timer.due = due;
    WakeUiLocked(ui);
    return true;
  }
  ui.timers.push_back(Timer{window, id, period, due});
  WakeUiLocked(ui);
  return true;
}

bool KillTimer(WindowHandle window, uintptr_t id) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  const auto found = std::find_if(ui.timers.begin(), ui.timers.end(),
                                  [&](const Timer& timer) { return timer.window == window && timer.id == id; });
  if (found == ui.timers.end()) return false;
  ui.timers.erase(found);
  return true;
}

}  // namespace platform
