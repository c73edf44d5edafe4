#include "commands/text/choice_engine.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/text/choice_calls.h"
#include "commands/text/choice_options.h"
#include "commands/text/key_wait_calls.h"
#include "commands/text/menu_script.h"
#include "commands/text/save_calls.h"
#include "core/seen_text_store.h"
#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/frame_thread.h"
#include "graphics/layer_manager.h"
#include "graphics/sprite.h"
#include "platform/game_clock.h"
#include "script/control_flow_commands.h"
#include "script/instruction_loop.h"
#include "script/player_wait.h"
#include "script/script_context.h"
#include "text/chosen_options.h"
#include "text/font_slot.h"
#include "text/mode_icons.h"
#include "text/select_area_manager.h"
#include "text/sprite_serials.h"
#include "window/game_window.h"

namespace text {

namespace {

constexpr int32_t SelectChoice = 1;

// The message-window functions a choice offers (selectFunctionMask, mouseSelectFunctionMask).
enum FunctionBit : int32_t {
  FunctionHistory = 0x01,
  FunctionWindowErase = 0x02,
  FunctionSubMenu = 0x04,
  FunctionButtonScripts = 0x08,
  FunctionAutoMode = 0x10,
  FunctionSkip = 0x20,
  FunctionAlreadySkip = 0x40,
  FunctionEraseKey = 0x80,
  FunctionWheelHistory = 0x100,
  FunctionHistoryKey = 0x200,
  FunctionPageUpKey = 0x400,
};

// The number of a function the choice does not offer.
constexpr int32_t NoFunction = INT32_MIN;
// The transition after a load that left the picture frozen.
constexpr int32_t LoadTransitionKind = 1;
constexpr int32_t DefaultTransitionTime = -1;
// A wait without areas looks at the program's requests this often.
constexpr auto EmptyWaitPoll = std::chrono::milliseconds(10);

struct FunctionNumbers {
  int32_t history = NoFunction;
  int32_t windowErase = NoFunction;
  int32_t skip = NoFunction;
  int32_t autoMode = NoFunction;
  int32_t alreadySkip = NoFunction;
  int32_t rightClick = NoFunction;
  int32_t firstButtonScript = NoFunction;
};

// How a choice ended.
struct Outcome {
  bool decided = false;
  bool menu = false;       // a sub-menu or button script was started
  int32_t number = -1;     // the decided area number
  int32_t userValue = 0;   // the decided area's script position
};

core::SystemRecord& Record() { return core::systemRecord; }

void ToggleMode(std::atomic<uint8_t>& mode) { mode = mode != 0 ? 0 : 1; }

int32_t ElapsedSince(uint32_t start) { return static_cast<int32_t>(std::min<uint32_t>(platform::GameTime() - start, INT32_MAX)); }

class Choice {
 public:
  Choice(script::ScriptContext& context, script::ScriptFrame& frame, const script::Arguments& arguments)
      : context(context),
        frame(frame),
        game(window::gameWindow),
        areas(game),
        hasArgument(arguments.Count() >= 1),
        limitMs(arguments.Int(0)) {}

  void Run();

 private:
  void Prepare();
  void AddFunctionAreas();
  void ShowOptions();
  Outcome Wait();
  // Waits for the areas at most ms (-1: no limit); true when the time ran out.
  bool WaitForAreas(int32_t ms, int32_t& number);
  void RunTimedBlock(const ChoiceTimedEntry& entry);
  // What the decided number does: nothing (the wait goes on), or the end of the choice.
  std::optional<Outcome> Act(int32_t number);
  void Finish(const Outcome& outcome);

  // Only the program's requests and the window's end stop a choice. The popup menu's mode items wake the
  // wait as well (without a decision), and the choice then waits on.
  bool MustEnd() const { return script::HasStopRequest() || game.destroyed != 0; }
  bool TextLayerVisible() const { return context.textLayer != nullptr && context.textLayer->visible != 0; }
  void SetAnimationsRunning(bool run);

  script::ScriptContext& context;
  script::ScriptFrame& frame;
  window::GameWindow& game;
  SelectAreaManager areas;
  const bool hasArgument;
  const int32_t limitMs;
  bool frozenAtEntry = false;
  ChoiceLayout layout;
  FunctionNumbers functions;
  int32_t numberCount = 0;  // area numbers taken by the options and the functions
  std::vector<uint64_t> buttonSprites;
  std::vector<ChoiceAreaLinks> links;
  uint32_t waitStart = 0;
};

// Freezes the picture and builds the areas and sprites of the options and the functions.
void Choice::Prepare() {
  frozenAtEntry = game.drawStopped != 0;
  game.SetDrawStopped(true);
  layout.spriteId = frame.menuFrame != 0 ? 2 : 1;
  // Options left by an earlier choice of the same level go.
  if (context.layerManager != nullptr) context.layerManager->DeleteSpritesFrom(layout.spriteId);

  if (context.activeChoiceKind == SelectChoice) {
    // A click beside every option decides this area, which only lets the wait go on.
    SelectArea* beside = areas.AddArea(-1);
    beside->SetRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    beside->hiddenFromKeys = 1;
  }

  // The options start on a line of their own.
  if (graphics::GraphicLayer* textLayer = context.textLayer; textLayer != nullptr) {
    if (textLayer->cursorX != textLayer->textRect.left) {
      textLayer->cursorX = textLayer->textRect.left;
      const FontSlot* slot = textLayer->fontSlot >= 0 && textLayer->fontSlot < core::FontSlotCount
                                 ? &fontSlots[textLayer->fontSlot]
                                 : nullptr;
      if (slot != nullptr) textLayer->cursorY += slot->logFont.lfHeight;
    }
  }

  ScanOptionBlock(context, frame, frame.nextPc, areas, layout);
  numberCount = layout.optionCount;

  if (hasArgument) {
    layout.timed.push_back({ChoiceTimedEntry::EndChoice, limitMs, 0});
  } else {
    // A choice without options has nothing to wait for.
    if (layout.optionCount == 0) layout.timed.push_back({ChoiceTimedEntry::EndChoice, 0, 0});
    AddFunctionAreas();
  }
  UpdateModeIcons(context.layerManager);
  {
    graphics::EngineLockHold hold(graphics::engineLock);
    for (uint64_t serial : buttonSprites)
      if (graphics::Sprite* sprite = FindSpriteBySerial(context.layerManager, serial)) sprite->id = layout.spriteId;
  }
  layout.sprites.insert(layout.sprites.end(), buttonSprites.begin(), buttonSprites.end());
  std::stable_sort(layout.timed.begin(), layout.timed.end(),
                   [](const ChoiceTimedEntry& a, const ChoiceTimedEntry& b) { return a.timeMs < b.timeMs; });
  links = LinkAreas(areas);
  SetAnimationsRunning(false);
}

// The message-window functions the mask allows take the numbers after the options.
void Choice::AddFunctionAreas() {
  const core::SystemRecord& record = Record();
  const int32_t mask = context.activeChoiceKind == SelectChoice ? context.selectFunctionMask
                                                                 : context.mouseSelectFunctionMask;
  std::vector<graphics::Sprite*> made;
  int32_t next = numberCount;
  if ((mask & FunctionHistory) != 0) {
    functions.history = next++;
    (void)CreateButtonArea(context, MessageWindowButton::HistoryMode, functions.history, areas, made);
    if ((mask & FunctionHistoryKey) != 0) areas.AddArea(functions.history)->SetKeyTrigger(record.historyBackKey);
    if ((mask & FunctionWheelHistory) != 0) areas.AddArea(functions.history)->SetMouseTrigger(WheelUp);
    if ((mask & FunctionPageUpKey) != 0) areas.AddArea(functions.history)->SetKeyTrigger(record.historyPageUpKey);
  }
  if ((mask & FunctionWindowErase) != 0) {
    functions.windowErase = next++;
    (void)CreateButtonArea(context, MessageWindowButton::WindowErase, functions.windowErase, areas, made);
    if ((mask & FunctionEraseKey) != 0) areas.AddArea(functions.windowErase)->SetKeyTrigger(record.windowEraseKey);
  }
  if ((mask & FunctionSkip) != 0) {
    functions.skip = next++;
    (void)CreateButtonArea(context, MessageWindowButton::Skip, functions.skip, areas, made);
  }
  if ((mask & FunctionAutoMode) != 0) {
    functions.autoMode = next++;
    (void)CreateButtonArea(context, MessageWindowButton::AutoMode, functions.autoMode, areas, made);
  }
  if ((mask & FunctionAlreadySkip) != 0) {
    functions.alreadySkip = next++;
    (void)CreateButtonArea(context, MessageWindowButton::AlreadySkip, functions.alreadySkip, areas, made);
  }
  // A number kept for the button scripts.
  if ((mask & FunctionButtonScripts) != 0) ++next;
  if ((mask & FunctionSubMenu) != 0 && record.choiceTimingActive == 0 && context.subMenuScript.has_value() &&
      frame.subMenuEnabled == 1) {
    functions.rightClick = next++;
    areas.AddArea(functions.rightClick)->SetMouseTrigger(MouseRight);
  }
  if ((mask & FunctionButtonScripts) != 0) {
    functions.firstButtonScript = next;
    CreateButtonScriptAreas(context, next, areas, made);
    ++next;
  }
  numberCount = next;
  for (const graphics::Sprite* sprite : made)
    if (sprite != nullptr) buttonSprites.push_back(sprite->serial.Value());
}

// Every sprite of the choice starts its animation again, held (run = false) or running.
void Choice::SetAnimationsRunning(bool run) {
  graphics::EngineLockHold hold(graphics::engineLock);
  for (uint64_t serial : layout.sprites) {
    graphics::Sprite* sprite = FindSpriteBySerial(context.layerManager, serial);
    if (sprite == nullptr) continue;
    (void)sprite->RestartAnimation();
    sprite->animationPaused = run ? 0 : 1;
  }
}

// The options appear (through the choice transition when the script had frozen the picture), and the
// focus and the clocks start.
void Choice::ShowOptions() {
  if (frozenAtEntry) {
    if (context.drawingStoppedAtLoad != 0) {
      context.drawingStoppedAtLoad = 0;
      RunTransition(LoadTransitionKind, DefaultTransitionTime);
    } else if (context.selectTransitionKind > 0) {
      RunTransition(context.selectTransitionKind, context.selectTransitionTime);
    }
  }
  game.SetDrawStopped(false);
  graphics::frameThread.Sync();

  const core::SystemRecord& record = Record();
  const bool focusFirst = context.activeChoiceKind == SelectChoice ? record.selectOptionFlag != 0
                                                                    : record.mouseSelectOptionFlag != 0;
  if (focusFirst && !areas.Areas().empty()) areas.SetFocus(areas.Areas().front().get());
  if (record.choiceTimingActive != 0) core::systemRecord.choiceTimingStart = platform::GameTime();
  SetAnimationsRunning(true);
  waitStart = platform::GameTime();
}

bool Choice::WaitForAreas(int32_t ms, int32_t& number) {
  if (!areas.Areas().empty()) {
    number = areas.Wait(ms);
    return areas.waitResult == WaitTimedOut;
  }
  // Nothing the player could do: only the time or a request ends this wait.
  number = -1;
  if (ms < 0) {
    script::PlayerWaitScope waiting;
    while (!MustEnd()) std::this_thread::sleep_for(EmptyWaitPoll);
    return false;
  }
  // A wait on the game clock: it ends when the clock has moved ms on, however the clock moves. The wait for
  // the player lies within it, so that a step of a held clock never finds the engine waiting for the player
  // in what looks like a wait that does not read the clock.
  platform::EngineClockWait onTheClock;
  script::PlayerWaitScope waiting;
  const uint32_t deadline = platform::GameTime() + static_cast<uint32_t>(ms);
  while (!MustEnd()) {
    const uint32_t now = platform::GameTime();
    if (platform::GameTimeReached(now, deadline)) return true;
    const auto poll = static_cast<uint32_t>(EmptyWaitPoll.count());
    (void)platform::SleepUntilGameTime(platform::GameTimeReached(now + poll, deadline) ? deadline : now + poll);
  }
  return false;
}

// A TimeInterrupt block runs as the frame's only code, in restricted mode; the frame then goes on waiting.
void Choice::RunTimedBlock(const ChoiceTimedEntry& entry) {
  const script::CodeRecord* open = script::RecordAt(frame, entry.blockPosition);
  int32_t end = 0;
  if (open == nullptr || open->type != script::CodeRecordType::Keyword || !script::RecordTextIs(frame, *open, "{") ||
      !frame.script.ReadPoolInt(open->valueOffset, end) || end < entry.blockPosition || end > frame.codeCount)
    return;
  // The choice command is still running in this frame: its position and its assignment are kept.
  const int32_t pc = frame.pc;
  const int32_t nextPc = frame.nextPc;
  const int32_t codeCount = frame.codeCount;
  const int32_t pendingTarget = frame.pendingTarget;
  const uint8_t pendingAssignment = frame.pendingAssignment;
  frame.pc = entry.blockPosition;
  frame.nextPc = entry.blockPosition;
  frame.codeCount = end;
  context.restrictedMode = 1;
  (void)context.RunFrame();
  context.restrictedMode = 0;
  frame.pc = pc;
  frame.nextPc = nextPc;
  frame.codeCount = codeCount;
  frame.pendingTarget = pendingTarget;
  frame.pendingAssignment = pendingAssignment;
  // The block may have deleted layers or sounds that the areas show or play.
  RelinkAreas(context, links);
}

Outcome Choice::Wait() {
  size_t nextTimed = 0;
  for (;;) {
    if (MustEnd()) return {};
    int32_t number = -1;
    bool timeReached = false;
    if (nextTimed >= layout.timed.size()) {
      (void)WaitForAreas(WaitForeverMs, number);
    } else {
      const int32_t left = layout.timed[nextTimed].timeMs - ElapsedSince(waitStart);
      timeReached = left <= 0 || WaitForAreas(left, number);
    }
    if (timeReached) {
      const ChoiceTimedEntry entry = layout.timed[nextTimed++];
      if (entry.kind == ChoiceTimedEntry::EndChoice) return {};
      RunTimedBlock(entry);
    } else {
      if (MustEnd() || areas.waitResult == WaitFailed) return {};
      if (std::optional<Outcome> outcome = Act(number)) return *outcome;
    }
    UpdateModeIcons(context.layerManager);
  }
}

std::optional<Outcome> Choice::Act(int32_t number) {
  core::SystemRecord& record = Record();
  if (number < 0) return std::nullopt;
  const bool windowFunction = number == functions.windowErase || number == functions.history ||
                              number == functions.autoMode || number == functions.skip ||
                              number == functions.alreadySkip;
  if (windowFunction) {
    if (!TextLayerVisible() || frame.menuFrame != 0) return std::nullopt;
    if (number == functions.windowErase) HideMessageWindowUntilClick(context);
    if (number == functions.history) RunHistoryMode(context);
    if (number == functions.autoMode) ToggleMode(record.autoMode);
    if (number == functions.skip) ToggleMode(record.skipMode);
    if (number == functions.alreadySkip) ToggleMode(record.alreadySkipMode);
    return std::nullopt;
  }
  if (number == functions.rightClick) {
    if (hasArgument || !context.subMenuScript.has_value() || frame.subMenuEnabled != 1) return std::nullopt;
    areas.SetFocus(nullptr);
    areas.RefreshAreas();
    game.SetDrawStopped(true);
    StartMenuScript(context, *context.subMenuScript);
    return Outcome{true, true, number, 0};
  }
  if (functions.firstButtonScript != NoFunction && number >= functions.firstButtonScript) {
    const std::optional<std::string> script = ButtonScriptName(context, number - functions.firstButtonScript);
    if (hasArgument || !script.has_value() || script->empty()) return std::nullopt;
    areas.SetFocus(nullptr);
    areas.RefreshAreas();
    StartMenuScript(context, *script);
    record.menuScriptOrigin = 1;
    return Outcome{true, true, number, 0};
  }
  const SelectArea* decided = areas.Decided();
  if (decided == nullptr || decided->number != number) decided = areas.FindArea(number);
  return Outcome{true, false, number, decided != nullptr ? decided->userValue : 0};
}

// The options go, the script goes on where the decision says, and the presses made during the choice are
// taken note of.
void Choice::Finish(const Outcome& outcome) {
  game.SetDrawStopped(true);
  UpdateModeIcons(context.layerManager);
  DeleteSpritesBySerial(context.layerManager, layout.sprites);
  if (context.layerManager != nullptr) context.layerManager->DirtyAll();
  if (!frozenAtEntry) {
    game.SetDrawStopped(false);
    graphics::frameThread.Sync();
  }

  if (outcome.decided) {
    // An option's block, or the beginning of the menu script that now runs on top.
    if (script::ScriptFrame* top = context.topFrame; top != nullptr) {
      top->nextPc = outcome.userValue;
      if (top->seenMarks != nullptr && outcome.userValue >= 0 &&
          static_cast<uint32_t>(outcome.userValue) < top->seenMarkCount)
        core::seenTextStore.SetMark(top->seenMarks, static_cast<size_t>(outcome.userValue), 1);
    }
    if (frame.selectIdSet == 1) {
      RecordOptionChosen(frame.selectId, numberCount, outcome.number, 1);
      if (!outcome.menu) frame.selectIdSet = 0;
    }
  } else {
    // Undecided: the whole option block is passed over.
    script::SkipFollowingBlock(frame);
  }

  game.decideInput.TakePress();
  game.leftInput.TakePress();
  game.windowEraseInput.TakePress();
  game.rightInput.TakePress();
  Record().skipMode = 0;
  areas.Clear();
}

void Choice::Run() {
  Prepare();
  ShowOptions();
  const Outcome outcome = Wait();
  Finish(outcome);
}

}  // namespace

void RunChoice(script::ScriptContext& context, const script::Arguments& arguments) {
  const core::SystemRecord& record = Record();
  if (record.loadRequest == 1 || record.restartRequest == 1) return;
  script::ScriptFrame* frame = context.topFrame;
  if (frame == nullptr) return;
  if (frame->menuFrame == 0) (void)SaveSelectPoint(context);
  Choice(context, *frame, arguments).Run();
}

}  // namespace text
