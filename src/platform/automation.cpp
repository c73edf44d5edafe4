// The automation of headless runs: the UI thread carries out the script's commands between events, and
// the engine's waits, boxes, menus and file dialogs meet the script here.
#include "platform/automation.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/automation_runner.h"
#include "platform/box_answers.h"
#include "platform/game_clock.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/png_writer.h"
#include "platform/present_store.h"
#include "platform/session_delivery.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

// Key repeat of a held key, as a keyboard with the usual settings does it.
constexpr auto RepeatDelay = std::chrono::milliseconds(500);
constexpr auto RepeatPeriod = std::chrono::milliseconds(33);
// "wait-input" waits this long for the picture of the wait it saw, so a game that stops presenting cannot
// hang a headless run.
constexpr auto SettledPictureLimit = std::chrono::seconds(60);
// "clock step" gives up after this long, so an engine thread that never waits again cannot hang a run.
constexpr auto ClockStepLimit = std::chrono::seconds(60);
constexpr uint64_t NoGeneration = ~uint64_t{0};

// Installed at start-up, before the UI thread runs the script; read by the UI thread only.
AutomationHooks automationHooks;

// Shared with the engine thread and with boxes on any thread.
struct Shared {
  std::atomic<bool> engineWaiting{false};
  std::atomic<int> boxesOpen{0};
  std::atomic<uint64_t> waitGeneration{0};  // raised whenever a wait for input begins
  // The wait whose box or menu the automation has answered itself (a prepared or default answer).
  std::atomic<uint64_t> generationSelfAnswered{~uint64_t{0}};
  std::mutex mutex;                         // guards the prepared answers
  std::deque<std::pair<int, int>> boxAnswers;  // answer, script line
  std::deque<int> menuAnswers;
  std::deque<std::pair<int, int>> dialogPresses;  // control id, script line
  std::deque<std::string> fileAnswers;
};

Shared& SharedState() {
  static Shared* shared = new Shared;
  return *shared;
}

struct HeldKey {
  uint8_t virtualKey = 0;
  UiClock::time_point nextRepeat;
};

// UI thread only.
struct Runner {
  std::vector<AutomationCommand> commands;
  size_t next = 0;
  bool active = false;
  bool waiting = false;               // commands[next] is a wait in progress
  UiClock::time_point deadline;       // end of "wait", limit of the other waits
  uint64_t targetFrames = 0;
  uint64_t stepGeneration = 0;  // the generation "clock step" moved the clock to
  uint64_t stepPicture = 0;     // its request for a picture made once the step is settled; 0 none yet
  uint64_t inputPicture = 0;    // "wait-input": its request for a picture begun once the wait was seen
  // The wait generation when the previous command finished (for the first command, when the script was
  // read): "wait-input" ends on any wait that began after it, even one that has already ended.
  uint64_t generationAfterPrevious = 0;
  uint64_t generationAnswered = NoGeneration;  // the wait that injected input has already answered
  std::vector<HeldKey> held;
};

Runner& TheRunner() {
  static Runner* runner = new Runner;
  return *runner;
}

bool InputWaitActive() {
  const Shared& shared = SharedState();
  return shared.engineWaiting.load() || shared.boxesOpen.load() > 0;
}

// A wait for the player is under way that nothing has answered yet: neither input the script injected
// nor an answer the automation gave a box or menu (the box may still be closing when the next command
// looks).
bool UnansweredInputWait(const Runner& runner) {
  const Shared& shared = SharedState();
  const uint64_t generation = shared.waitGeneration.load();
  return InputWaitActive() && generation != runner.generationAnswered &&
         generation != shared.generationSelfAnswered.load();
}

enum class Outcome { Done, Injected, Waiting };

MouseButton ToMouseButton(AutomationButton button) {
  switch (button) {
    case AutomationButton::Left: return MouseButton::Left;
    case AutomationButton::Right: return MouseButton::Right;
    case AutomationButton::Middle: return MouseButton::Middle;
  }
  return MouseButton::Left;
}

WindowHandle TargetOrFail(const AutomationCommand& command) {
  const WindowHandle window = InputTargetWindow();
  if (window == nullptr) FailAutomation(command.line, "no shown window to receive input");
  return window;
}

void MoveMouse(WindowHandle window, int x, int y) {
  int lastX = 0;
  int lastY = 0;
  if (LastMousePosition(window, lastX, lastY) && lastX == x && lastY == y) return;
  InputEvent move;
  move.kind = InputKind::MouseMove;
  move.window = window;
  move.x = x;
  move.y = y;
  DeliverInput(move);
}

void Button(WindowHandle window, const AutomationCommand& command, InputKind kind) {
  InputEvent event;
  event.kind = kind;
  event.window = window;
  event.x = command.x;
  event.y = command.y;
  event.button = ToMouseButton(command.button);
  DeliverInput(event);
}

void Key(WindowHandle window, uint8_t virtualKey, InputKind kind, bool autoRepeat) {
  InputEvent event;
  event.kind = kind;
  event.window = window;
  event.virtualKey = virtualKey;
  event.autoRepeat = autoRepeat;
  // The keys that Windows marks as extended.
  event.extendedKey = (virtualKey >= 0x21 && virtualKey <= 0x28) || virtualKey == 0x2D || virtualKey == 0x2E;
  DeliverInput(event);
}

// The current wait for input (if any) has had its answer: "wait-input" now needs a new one.
void MarkInputAnswered(Runner& runner) { runner.generationAnswered = SharedState().waitGeneration.load(); }

void Snapshot(const AutomationCommand& command) {
  std::shared_ptr<const Frame> frame = LastPresentedFrame();
  bool written = false;
  if (frame != nullptr) {
    written = WritePngFile(command.text, FramePixels(*frame).data(), frame->width, frame->height);
  } else {
    int width = 0;
    int height = 0;
    {
      UiState& ui = Ui();
      std::lock_guard lock(ui.mutex);
      width = ui.firstShownWidth;
      height = ui.firstShownHeight;
    }
    if (width <= 0 || height <= 0) FailAutomation(command.line, "nothing has been shown yet");
    const std::vector<uint32_t> black(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    written = WritePngFile(command.text, black.data(), width, height);
  }
  if (!written) FailAutomation(command.line, "cannot write " + command.text);
}

Outcome Execute(Runner& runner, const AutomationCommand& command, UiClock::time_point now) {
  Shared& shared = SharedState();
  switch (command.op) {
    case AutomationOp::Wait:
      runner.deadline = now + std::chrono::milliseconds(command.number);
      return Outcome::Waiting;
    case AutomationOp::WaitFrames:
      runner.targetFrames = PresentedFrameCount() + static_cast<uint64_t>(command.number);
      runner.deadline = now + std::chrono::milliseconds(command.limitMs);
      return Outcome::Waiting;
    case AutomationOp::WaitInput:
      runner.deadline = now + std::chrono::milliseconds(command.number);
      return Outcome::Waiting;
    case AutomationOp::Move: {
      const WindowHandle window = TargetOrFail(command);
      MoveMouse(window, command.x, command.y);
      return Outcome::Injected;
    }
    case AutomationOp::Click: {
      const WindowHandle window = TargetOrFail(command);
      MoveMouse(window, command.x, command.y);
      Button(window, command, InputKind::ButtonDown);
      Button(window, command, InputKind::ButtonUp);
      MarkInputAnswered(runner);
      return Outcome::Injected;
    }
    case AutomationOp::Press:
    case AutomationOp::Release: {
      const WindowHandle window = TargetOrFail(command);
      MoveMouse(window, command.x, command.y);
      const bool press = command.op == AutomationOp::Press;
      Button(window, command, press ? InputKind::ButtonDown : InputKind::ButtonUp);
      if (press) MarkInputAnswered(runner);
      return Outcome::Injected;
    }
    case AutomationOp::Key:
    case AutomationOp::KeyDown:
    case AutomationOp::KeyUp: {
      const WindowHandle window = TargetOrFail(command);
      const auto key = static_cast<uint8_t>(command.number);
      std::erase_if(runner.held, [&](const HeldKey& heldKey) { return heldKey.virtualKey == key; });
      if (command.op != AutomationOp::KeyUp) Key(window, key, InputKind::KeyDown, false);
      if (command.op != AutomationOp::KeyDown) Key(window, key, InputKind::KeyUp, false);
      if (command.op == AutomationOp::KeyDown) runner.held.push_back(HeldKey{key, now + RepeatDelay});
      if (command.op != AutomationOp::KeyUp) MarkInputAnswered(runner);
      return Outcome::Injected;
    }
    case AutomationOp::Wheel: {
      const WindowHandle window = TargetOrFail(command);
      if (command.number == 0) return Outcome::Done;
      InputEvent event;
      event.kind = InputKind::Wheel;
      event.window = window;
      event.wheelNotches = static_cast<int>(command.number);
      LastMousePosition(window, event.x, event.y);
      DeliverInput(event);
      MarkInputAnswered(runner);
      return Outcome::Injected;
    }
    case AutomationOp::Type: {
      InputEvent event;
      event.kind = InputKind::Text;
      event.window = TargetOrFail(command);
      event.textUtf8 = command.text;
      DeliverInput(event);
      MarkInputAnswered(runner);
      return Outcome::Injected;
    }
    case AutomationOp::Box: {
      std::lock_guard lock(shared.mutex);
      shared.boxAnswers.emplace_back(static_cast<int>(command.number), command.line);
      return Outcome::Done;
    }
    case AutomationOp::Menu: {
      std::lock_guard lock(shared.mutex);
      shared.menuAnswers.push_back(static_cast<int>(command.number));
      return Outcome::Done;
    }
    case AutomationOp::Dialog: {
      {
        std::lock_guard lock(shared.mutex);
        shared.dialogPresses.emplace_back(static_cast<int>(command.number), command.line);
      }
      MarkInputAnswered(runner);
      return Outcome::Injected;  // the dialog takes the press before the next command runs
    }
    case AutomationOp::File: {
      std::lock_guard lock(shared.mutex);
      shared.fileAnswers.push_back(command.text);
      return Outcome::Done;
    }
    case AutomationOp::Snapshot:
      Snapshot(command);
      return Outcome::Done;
    case AutomationOp::Close: {
      InputEvent event;
      event.kind = InputKind::Close;
      event.window = TargetOrFail(command);
      DeliverInput(event);
      MarkInputAnswered(runner);
      return Outcome::Injected;
    }
    case AutomationOp::Session:
      DeliverSessionEvent(static_cast<int>(command.number));
      return Outcome::Injected;
    case AutomationOp::ClockHold:
      // Done once the frame thread has ticked at the held reading: what starts afterwards is not ticked by
      // time that passed before the hold.
      WatchClockStep(true);
      runner.stepGeneration = HoldGameClock();
      runner.deadline = now + ClockStepLimit;
      return Outcome::Waiting;
    case AutomationOp::ClockRun:
      RunGameClock();
      return Outcome::Done;
    case AutomationOp::Seed:
      if (automationHooks.seedRandom != nullptr) automationHooks.seedRandom(static_cast<uint32_t>(command.number));
      return Outcome::Done;
    case AutomationOp::ClockStep:
      WatchClockStep(true);
      if (!StepGameClock(static_cast<uint32_t>(command.number), runner.stepGeneration))
        FailAutomation(command.line, "the clock is not held (\"clock hold\" first)");
      runner.stepPicture = 0;
      runner.deadline = now + ClockStepLimit;
      return Outcome::Waiting;
  }
  return Outcome::Done;
}

// True when the wait of the command is over; a wait past its limit ends the run.
bool WaitOver(Runner& runner, const AutomationCommand& command, UiClock::time_point now) {
  switch (command.op) {
    case AutomationOp::Wait:
      return now >= runner.deadline;
    case AutomationOp::WaitFrames:
      if (PresentedFrameCount() >= runner.targetFrames) return true;
      break;
    case AutomationOp::WaitInput: {
      if (runner.inputPicture == 0) {
        const uint64_t generation = SharedState().waitGeneration.load();
        const bool began = generation != runner.generationAfterPrevious;  // a wait began since
        if (!began && !UnansweredInputWait(runner)) break;
        // What was drawn before the wait is what the player is asked about: the command ends once a
        // picture begun now has been presented, so that a "snapshot" right after shows it.
        WatchClockStep(true);
        runner.inputPicture = RequestSettledPicture();
        runner.deadline = std::max(runner.deadline, now + SettledPictureLimit);
      }
      if (!SettledPictureDone(runner.inputPicture)) break;
      WatchClockStep(false);
      runner.inputPicture = 0;
      return true;
    }
    case AutomationOp::ClockHold:
      if (!FrameTickedAt(runner.stepGeneration)) break;
      WatchClockStep(false);
      return true;
    case AutomationOp::ClockStep:
      // Once the frame thread has ticked at the new reading and the engine thread waits again, a picture
      // begun after both is asked for; the step ends when it is done.
      // A wait for the player that the script has already answered does not count: the engine thread has
      // yet to take the answer and run on.
      if (runner.stepPicture == 0 &&
          ClockStepSettled(runner.stepGeneration, UnansweredInputWait(runner)))
        runner.stepPicture = RequestSettledPicture();
      if (runner.stepPicture != 0 && SettledPictureDone(runner.stepPicture)) {
        WatchClockStep(false);
        return true;
      }
      break;
    default:
      return true;
  }
  if (now >= runner.deadline) FailAutomationTimeout(command.line);
  return false;
}

// Repeats of held keys; true when one was injected.
bool RepeatHeldKeys(Runner& runner, UiClock::time_point now) {
  bool injected = false;
  const WindowHandle window = InputTargetWindow();
  for (HeldKey& key : runner.held) {
    if (key.nextRepeat > now) continue;
    key.nextRepeat = now + RepeatPeriod;
    if (window == nullptr) continue;
    Key(window, key.virtualKey, InputKind::KeyDown, true);
    injected = true;
  }
  return injected;
}

}  // namespace

void InstallAutomationHooks(const AutomationHooks& hooks) { automationHooks = hooks; }

void SetWaitingForInput(bool waiting) {
  Shared& shared = SharedState();
  const bool was = shared.engineWaiting.exchange(waiting);
  if (waiting && !was) ++shared.waitGeneration;
  WakeUi();
}

bool TakePreparedFileAnswer(std::string& nameUtf8) {
  Shared& shared = SharedState();
  std::lock_guard lock(shared.mutex);
  if (shared.fileAnswers.empty()) return false;
  nameUtf8 = std::move(shared.fileAnswers.front());
  shared.fileAnswers.pop_front();
  return true;
}

bool TakePreparedMenuAnswer(int& commandId) {
  Shared& shared = SharedState();
  std::lock_guard lock(shared.mutex);
  if (shared.menuAnswers.empty()) return false;
  commandId = shared.menuAnswers.front();
  shared.menuAnswers.pop_front();
  MarkAnsweredByAutomation();
  return true;
}

bool TakePreparedDialogPress(int& controlId, int& line) {
  Shared& shared = SharedState();
  std::lock_guard lock(shared.mutex);
  if (shared.dialogPresses.empty()) return false;
  controlId = shared.dialogPresses.front().first;
  line = shared.dialogPresses.front().second;
  shared.dialogPresses.pop_front();
  return true;
}

bool TakePreparedBoxAnswer(unsigned buttonSet, int& answer) {
  int prepared = 0;
  int line = 0;
  {
    Shared& shared = SharedState();
    std::lock_guard lock(shared.mutex);
    if (shared.boxAnswers.empty()) return false;
    prepared = shared.boxAnswers.front().first;
    line = shared.boxAnswers.front().second;
    shared.boxAnswers.pop_front();
  }
  const std::vector<int> buttons = BoxAnswers(buttonSet);
  if (std::find(buttons.begin(), buttons.end(), prepared) == buttons.end())
    FailAutomation(line, "the box has no " + std::string(AnswerName(prepared)) + " button");
  answer = prepared;
  return true;
}

void BeginBoxInputWait(bool answered) {
  Shared& shared = SharedState();
  ++shared.boxesOpen;
  // Marked before the generation is raised, so that the new generation is never seen unmarked.
  if (answered) shared.generationSelfAnswered = shared.waitGeneration.load() + 1;
  ++shared.waitGeneration;
  WakeUi();
}

void EndBoxInputWait() {
  Shared& shared = SharedState();
  // A box over a key wait has closed: the engine thread waits for the player once more.
  if (--shared.boxesOpen == 0 && shared.engineWaiting.load()) ++shared.waitGeneration;
  WakeUi();
}

void MarkAnsweredByAutomation() {
  Shared& shared = SharedState();
  shared.generationSelfAnswered = shared.waitGeneration.load();
}

void MarkInputWaitEnded() { MarkAnsweredByAutomation(); }

void StartAutomation(std::vector<AutomationCommand> commands) {
  Runner& runner = TheRunner();
  runner = Runner{};
  runner.commands = std::move(commands);
  runner.active = !runner.commands.empty();
  Shared& shared = SharedState();
  runner.generationAfterPrevious = shared.waitGeneration.load();
  std::lock_guard lock(shared.mutex);
  shared.boxAnswers.clear();
  shared.menuAnswers.clear();
  shared.dialogPresses.clear();
  shared.fileAnswers.clear();
}

void StopAutomation() { StartAutomation({}); }

bool AutomationRunning() { return TheRunner().active; }

void StartAutomationFromEnvironment() {
  const char* path = std::getenv("MORV_AUTOMATION");
  if (path == nullptr || *path == '\0') {
    StopAutomation();
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) FailAutomation(0, std::string("cannot read ") + path);
  std::stringstream text;
  if (in.peek() != std::ifstream::traits_type::eof()) text << in.rdbuf();
  if (in.bad()) FailAutomation(0, std::string("cannot read ") + path);
  std::vector<AutomationCommand> commands;
  AutomationParseError error;
  if (!ParseAutomationScript(text.str(), commands, error)) FailAutomation(error.line, error.reason);
  StartAutomation(std::move(commands));
}

void StepAutomation() {
  Runner& runner = TheRunner();
  if (!runner.active) return;
  const UiClock::time_point now = UiClock::now();
  if (RepeatHeldKeys(runner, now)) return;
  const auto finishCommand = [&runner] {
    ++runner.next;
    runner.generationAfterPrevious = SharedState().waitGeneration.load();
  };
  for (;;) {
    if (runner.waiting) {
      if (!WaitOver(runner, runner.commands[runner.next], now)) return;
      runner.waiting = false;
      finishCommand();
    }
    if (runner.next >= runner.commands.size()) {
      // The script has run out: nothing more is injected, held keys no longer repeat.
      runner.active = false;
      runner.held.clear();
      return;
    }
    switch (Execute(runner, runner.commands[runner.next], now)) {
      case Outcome::Done:
        finishCommand();
        break;
      case Outcome::Injected:
        finishCommand();
        return;  // let the input be dispatched before the next command
      case Outcome::Waiting:
        runner.waiting = true;
        break;
    }
  }
}

bool AutomationDeadline(UiClock::time_point& when) {
  const Runner& runner = TheRunner();
  if (!runner.active) return false;
  bool any = false;
  if (runner.waiting) {
    when = runner.deadline;
    any = true;
  }
  for (const HeldKey& key : runner.held) {
    if (!any || key.nextRepeat < when) when = key.nextRepeat;
    any = true;
  }
  return any;
}

void FailAutomation(int line, std::string_view reason) {
  std::string text = "automation: error at line " + std::to_string(line) + ": " + std::string(reason) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  ExitProcessNow(3);
}

void FailAutomationTimeout(int line) {
  std::string text = "automation: timeout at line " + std::to_string(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  ExitProcessNow(3);
}

}  // namespace platform
