#include "platform/session_end.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/game_clock.h"
#include "platform/platform.h"
#include "platform/ui_state.h"
#include "platform/window.h"

namespace platform {
namespace {

constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr size_t EndSignalCount = sizeof EndSignals / sizeof EndSignals[0];

// The end watcher's state. Made on first use and never destroyed, like the UI state: the watcher thread
// lives until the process ends. The signal handler touches only the lock-free atomics and the pipe.
struct EndWatch {
  int wakeRead = -1;   // the watcher polls this end of its pipe
  int wakeWrite = -1;  // a byte written here wakes it (from a signal handler too)
  std::atomic<bool> started{false};
  std::atomic<int> signalsPending{0};     // termination signals since the handling was set
  std::atomic<bool> displayBroken{false};
  std::atomic<ForcedEnd> forcedEnd{nullptr};
  std::atomic<bool> caughtUntilExit{false};  // StopWatchingEndSignals leaves the handlers in place
  // The handling of each end signal before WatchForEndSignals; restored by StopWatchingEndSignals.
  struct sigaction before[EndSignalCount]{};
  bool replaced[EndSignalCount]{};
};

EndWatch& Watch() {
  static EndWatch* watch = new EndWatch;
  return *watch;
}

void WakeWatcher() {
  const EndWatch& watch = Watch();
  if (watch.wakeWrite < 0) return;
  const char byte = 1;
  const ssize_t written = write(watch.wakeWrite, &byte, 1);  // a full pipe already holds a wake
  (void)written;
}

// Runs on whichever thread the signal lands on: it records the signal, which the UI thread serves at its
// next turn (at most about 100 ms later, the longest it waits), and wakes the watcher, which ends the game
// itself when that does not happen. Only async-signal-safe work here.
void OnEndSignal(int signalNumber) {
  const int savedErrno = errno;
  Ui().endSignal.store(signalNumber, std::memory_order_relaxed);
  Watch().signalsPending.fetch_add(1, std::memory_order_relaxed);
  WakeWatcher();
  errno = savedErrno;
}

const char* ReasonText(ForcedEndReason reason) {
  switch (reason) {
    case ForcedEndReason::DisplayBroken: return "the connection to the X server broke";
    case ForcedEndReason::SecondSignal: return "a second termination signal came";
    case ForcedEndReason::SignalNotServed: return "the game did not end in time after a termination signal";
  }
  return "";
}

// The watcher's own end of the game: nothing of it needs the display or the UI thread.
void ForceTheEnd(ForcedEndReason reason) {
  std::fprintf(stderr, "platform: %s: the game ends without the UI thread\n", ReasonText(reason));
  UiState& ui = Ui();
  ui.sessionEnding.store(true);
  if (ui.uiThreadParked.load()) ReleaseSendersOfParkedUi();
  EndUiLoop();
  WakeGameClockSleepers();
  const ForcedEnd end = Watch().forcedEnd.load();
  if (end == nullptr) ExitProcessNow(0);
  end(reason);
}

void DrainWakes(int fd) {
  char bytes[64];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
}

// The watcher's thread: waits for a wake, then decides whether the game must be ended here.
void WatchForTheEnd() {
  EndWatch& watch = Watch();
  using Clock = std::chrono::steady_clock;
  bool counting = false;  // a first signal is being given its time
  Clock::time_point deadline;
  for (;;) {
    int timeoutMs = -1;
    if (counting) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      timeoutMs = static_cast<int>(std::max<long long>(0, left));
    }
    pollfd wake{watch.wakeRead, POLLIN, 0};
    (void)poll(&wake, 1, timeoutMs);
    DrainWakes(watch.wakeRead);

    ForcedEndReason reason;
    const int pending = watch.signalsPending.load();
    if (watch.displayBroken.load()) {
      reason = ForcedEndReason::DisplayBroken;
    } else if (pending >= 2) {
      reason = ForcedEndReason::SecondSignal;
    } else if (pending == 1 && !counting) {
      counting = true;
      deadline = Clock::now() + std::chrono::milliseconds(EndSignalGraceMs);
      continue;
    } else if (pending == 1 && Clock::now() >= deadline) {
      reason = ForcedEndReason::SignalNotServed;
    } else {
      counting = pending == 1;  // still within a first signal's time, or no signal (any more)
      continue;
    }
    ForceTheEnd(reason);
    // Only a forced end of a test comes back: the watcher starts afresh.
    counting = false;
    watch.signalsPending.store(0);
    watch.displayBroken.store(false);
  }
}

// The watcher's wake pipe, made once per process; false when it cannot be made.
bool OpenWakePipe() {
  EndWatch& watch = Watch();
  if (watch.wakeWrite >= 0) return true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  watch.wakeRead = fds[0];
  watch.wakeWrite = fds[1];
  return true;
}

}  // namespace

void WatchForEndSignals() {
  // A log line written to a pipe whose reader has gone (the terminal of `morv 2>&1 | tee log` closed)
  // fails with EPIPE instead of ending the program before it has written its files.
  (void)signal(SIGPIPE, SIG_IGN);
  EndWatch& watch = Watch();
  watch.signalsPending.store(0);
  watch.displayBroken.store(false);
  (void)OpenWakePipe();
  struct sigaction action{};
  action.sa_handler = &OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < EndSignalCount; ++i) {
    struct sigaction before{};
    if (sigaction(EndSignals[i], nullptr, &before) != 0) continue;
    if (before.sa_handler == SIG_IGN) continue;  // started with it ignored (nohup): it stays so
    if (before.sa_handler == &OnEndSignal) continue;  // already watched
    if (sigaction(EndSignals[i], &action, nullptr) != 0) continue;
    watch.before[i] = before;
    watch.replaced[i] = true;
  }
}

void StopWatchingEndSignals() {
  EndWatch& watch = Watch();
  for (size_t i = 0; i < EndSignalCount; ++i) {
    if (!watch.replaced[i] || watch.caughtUntilExit.load()) continue;
    (void)sigaction(EndSignals[i], &watch.before[i], nullptr);
    watch.replaced[i] = false;
  }
  // The program is ending by itself: the watcher stands down.
  watch.signalsPending.store(0);
  WakeWatcher();
}

void CatchEndSignalsUntilExit() { Watch().caughtUntilExit.store(true); }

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
  // The windows have asked the engine thread to stop; a command sleeping on the game clock (a long Wait, a
  // timed effect) looks at that now rather than when its sleep would end.
  WakeGameClockSleepers();
  PostQuitMessage(0);
}

void StartEndWatcher() {
  EndWatch& watch = Watch();
  if (watch.started.load()) return;
  if (OpenWakePipe()) {
    try {
      std::thread(&WatchForTheEnd).detach();
      watch.started.store(true);
      WakeWatcher();  // a signal that came before it started is looked at now
      return;
    } catch (const std::system_error&) {
    }
  }
  std::fprintf(stderr, "platform: the end watcher cannot start\n");
}

void InstallForcedEnd(ForcedEnd end) { Watch().forcedEnd.store(end); }

void EndSessionWithoutDisplay() {
  UiState& ui = Ui();
  if (IsUiThread()) ui.uiThreadParked.store(true);
  MarkDisplayLost();
  EndWatch& watch = Watch();
  if (!watch.started.load()) ExitProcessNow(0);  // nobody to hand the end to
  watch.displayBroken.store(true);
  WakeWatcher();
  // Parked for good: returning would go on with the call that met the break. The watcher ends the process.
  for (;;) pause();
}

}  // namespace platform
