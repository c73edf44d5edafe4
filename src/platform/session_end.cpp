#include "platform/session_end.h"

#include <signal.h>

#include <cstdio>
#include <vector>

#include "platform/ui_state.h"
#include "platform/window.h"

namespace platform {
namespace {

constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Runs on whichever thread the signal lands on: it only records the signal, which the UI thread serves at
// its next turn (at most about 100 ms later, the longest it waits). The state exists before the handler is
// installed, so Ui() only reads its pointer here.
void OnEndSignal(int signalNumber) { Ui().endSignal.store(signalNumber, std::memory_order_relaxed); }

}  // namespace

void WatchForEndSignals() {
  struct sigaction action{};
  action.sa_handler = &OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signalNumber : EndSignals) {
    struct sigaction before{};
    if (sigaction(signalNumber, nullptr, &before) != 0) continue;
    if (before.sa_handler == SIG_IGN) continue;  // started with it ignored (nohup): it stays so
    (void)sigaction(signalNumber, &action, nullptr);
  }
}

void StopWatchingEndSignals() {
  for (int signalNumber : EndSignals) {
    struct sigaction now{};
    if (sigaction(signalNumber, nullptr, &now) != 0 || now.sa_handler != &OnEndSignal) continue;
    (void)signal(signalNumber, SIG_DFL);
  }
}

void RequestSessionEnd() { Ui().sessionEnding.store(true); }

bool SessionEnding() {
  const UiState& ui = Ui();
  return ui.sessionEnding.load() || ui.endSignal.load(std::memory_order_relaxed) != 0;
}

void MarkDisplayLost() {
  UiState& ui = Ui();
  ui.displayLost.store(true);
  ui.sessionEnding.store(true);
}

bool DisplayLost() { return Ui().displayLost.load(); }

void DeliverSessionEnd() {
  UiState& ui = Ui();
  if (ui.sessionEndDelivered || !SessionEnding()) return;
  ui.sessionEndDelivered = true;
  if (const int signalNumber = ui.endSignal.load(std::memory_order_relaxed); signalNumber != 0)
    std::fprintf(stderr, "platform: signal %d: the session ends\n", signalNumber);
  std::vector<WindowHandle> topLevel;
  {
    std::lock_guard lock(ui.mutex);
    for (Window* window : ui.windows)
      if (IsTopLevel(*window)) topLevel.push_back(window);
  }
  // SendMessage skips a window that an earlier one's handling destroyed.
  for (WindowHandle window : topLevel) SendMessage(window, WmEndSession, 1, 0);
  PostQuitMessage(0);
}

}  // namespace platform
