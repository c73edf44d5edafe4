#include "script/instruction_loop.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/seen_text_store.h"
#include "core/system_record.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "script/assignment_command.h"
#include "script/command_table.h"
#include "script/engine_hooks.h"
#include "script/player_wait.h"
#include "script/script_context.h"
#include "sound/cd_player.h"
#include "text/font_face_request.h"
#include "text/mode_icons.h"
#include "window/engine_park_scope.h"

namespace script {

namespace {

// Table entries whose instruction runs again until its texts are out.
constexpr int32_t StrOutIndex = 0;
constexpr int32_t StrOutNWCIndex = 2;
constexpr int32_t AssignIndex = 3;

// Time the sounds get to fade out at a return to the title (ms).
constexpr uint32_t RestartFadeWaitMs = 700;

ArgumentCell IntegerCell(void* data) {
  if (data == nullptr) return {};
  return {ArgumentCell::Kind::Integer, data, 0};
}

// The cell of a pool integer. Its pool may be shared with other frames of the same file: a handler writes it
// only through Arguments::SetInt, which makes the pool the frame's own first.
ArgumentCell PoolIntegerCell(const uint8_t* data) { return IntegerCell(const_cast<uint8_t*>(data)); }

// Length of a zero-terminated text. Keywords and most pool texts are a few bytes long: count those here
// rather than call out for each.
uint32_t TextLength(const char* text) {
  for (uint32_t i = 0; i < 16; ++i) {
    if (text[i] == '\0') return i;
  }
  return static_cast<uint32_t>(16 + std::strlen(text + 16));
}

ArgumentCell PoolTextCell(const char* text) {
  if (text == nullptr) return {};
  return {ArgumentCell::Kind::Text, const_cast<char*>(text), TextLength(text)};
}

// The first four bytes of a text as one word, as memcpy reads them from the pool.
constexpr uint32_t HeadOf(const char (&text)[5]) {
  return std::bit_cast<uint32_t>(std::array<char, 4>{text[0], text[1], text[2], text[3]});
}

// The table a `FlagElement` or `StringElement` record names by its text (TableOfName of RecordText).
VariableTable TableOfRecord(const ScriptFrame& frame, const CodeRecord& record) {
  const CompiledScript& script = frame.script;
  const char* text = script.PoolText(record.textOffset);
  if (text == nullptr) return VariableTable::None;
  // "Flag" and "String", the tables of nearly every element, are told by their first four bytes at once
  // where the pool holds four bytes from the text on. A byte after four that are not the terminator is then
  // inside the pool or its guard byte, and each later byte is read only after the one before it was not the
  // terminator.
  if (static_cast<uint32_t>(script.PoolLength()) - record.textOffset >= 4) {
    uint32_t head = 0;
    std::memcpy(&head, text, sizeof head);
    if (head == HeadOf("Flag")) return text[4] == '\0' ? VariableTable::Flag : VariableTable::None;
    if (head == HeadOf("Stri")) {
      return text[4] == 'n' && text[5] == 'g' && text[6] == '\0' ? VariableTable::String : VariableTable::None;
    }
  }
  switch (text[0]) {
    case 'F':
      return script.PoolTextEquals(record.textOffset, "Flag") ? VariableTable::Flag : VariableTable::None;
    case 'S':
      return script.PoolTextEquals(record.textOffset, "String") ? VariableTable::String : VariableTable::None;
    case 'G':
      if (script.PoolTextEquals(record.textOffset, "GlobalFlag")) return VariableTable::GlobalFlag;
      return script.PoolTextEquals(record.textOffset, "GlobalString") ? VariableTable::GlobalString
                                                                       : VariableTable::None;
    default:
      return VariableTable::None;
  }
}

ArgumentCell CopiedTextCell(std::string& slot, std::string_view text) {
  slot.assign(text);
  return {ArgumentCell::Kind::Text, slot.data(), static_cast<uint32_t>(slot.size())};
}

// The element's index, from the pool (inline: asked for every element an instruction names).
[[gnu::always_inline]] inline bool ReadElementIndex(const ScriptFrame& frame, const CodeRecord& record,
                                                    int32_t& index) {
  return frame.script.ReadPoolInt(record.extra, index);
}

// The cell of one argument; inlined where the instruction loop builds its cells.
[[gnu::always_inline]] inline ArgumentCell BuildCell(ScriptContext& context, ScriptFrame& frame,
                                                     const CodeRecord& record, std::string& slot) {
  const CompiledScript& script = frame.script;
  // The commonest argument types are tested first, as branches that predict well: the switch below turns
  // into an indirect jump, which mispredicts whenever the types of an instruction's arguments vary.
  if (record.type == CodeRecordType::IntConstant || record.type == CodeRecordType::NamedInt) {
    return PoolIntegerCell(script.PoolIntAddress(record.valueOffset));
  }
  if (record.type == CodeRecordType::Keyword) return PoolTextCell(script.PoolText(record.textOffset));
  switch (record.type) {
    case CodeRecordType::Keyword:
      return PoolTextCell(script.PoolText(record.textOffset));
    case CodeRecordType::NamedInt:
    case CodeRecordType::IntConstant:
      return PoolIntegerCell(script.PoolIntAddress(record.valueOffset));
    case CodeRecordType::StringValue:
    case CodeRecordType::StringLiteral:
      return PoolTextCell(script.PoolText(record.valueOffset));
    case CodeRecordType::StringVariable: {
      std::optional<std::string> value = ReadNamedString(context, NamedStringOfName(RecordText(frame, record)));
      if (!value.has_value()) return {};
      return CopiedTextCell(slot, *value);
    }
    case CodeRecordType::FlagElement: {
      VariableTable table = TableOfRecord(frame, record);
      int32_t index = 0;
      if (table != VariableTable::Flag && table != VariableTable::GlobalFlag) return {};
      if (!ReadElementIndex(frame, record, index)) return {};
      if (!IsValidIndex(table, index)) {
        ShowOutOfAreaBox(table, index);
        return {};
      }
      if (table == VariableTable::GlobalFlag) return IntegerCell(&core::systemRecord.globalFlags[static_cast<size_t>(index)]);
      return IntegerCell(&context.Flag[static_cast<size_t>(index)]);
    }
    case CodeRecordType::StringElement: {
      VariableTable table = TableOfRecord(frame, record);
      int32_t index = 0;
      if (table != VariableTable::String && table != VariableTable::GlobalString) return {};
      if (!ReadElementIndex(frame, record, index)) return {};
      if (!IsValidIndex(table, index)) {
        ShowOutOfAreaBox(table, index);
        return {};
      }
      if (table == VariableTable::GlobalString) return CopiedTextCell(slot, core::systemRecord.GetGlobalString(index));
      return CopiedTextCell(slot, *context.String.Materialize(index));
    }
    case CodeRecordType::LocalInt:
    case CodeRecordType::LocalString: {
      LocalVariable* local = frame.FindLocal(record.valueOffset);
      if (local == nullptr) return {};  // outside the locals, or no local written yet: unassigned
      if (local->type == LocalVariable::Integer) return IntegerCell(&local->value);
      if (local->type == LocalVariable::Text) return CopiedTextCell(slot, local->text);
      return {};
    }
    case CodeRecordType::Command:
    case CodeRecordType::FlagName:
    case CodeRecordType::Local:
      return {};
  }
  return {};
}

// Stores a command's result into the record waiting for it. Inlined where the instruction loop stores the
// result of "=", which nearly every assignment has; StoreAssignmentResult is the same as a call, which the
// loop makes for the results of the other commands.
[[gnu::always_inline]] inline void StoreResult(ScriptContext& context, ScriptFrame& frame, int32_t targetRecord,
                                               const CommandResult& result) {
  if (targetRecord < 0 || targetRecord >= frame.script.RecordCount()) return;
  const CodeRecord& target = frame.script.Records()[static_cast<size_t>(targetRecord)];
  // An integer result carries no text: a text target then becomes the empty text.
  std::string_view text = result.type == CommandResult::Text ? std::string_view(result.text) : std::string_view();
  switch (target.type) {
    case CodeRecordType::NamedInt:
    case CodeRecordType::IntConstant:
      (void)frame.script.WritePoolInt(target.valueOffset, result.value);
      return;
    case CodeRecordType::StringVariable:
      WriteNamedString(context, NamedStringOfName(RecordText(frame, target)), text);
      return;
    case CodeRecordType::FlagElement: {
      VariableTable table = TableOfRecord(frame, target);
      int32_t index = 0;
      if (table != VariableTable::Flag && table != VariableTable::GlobalFlag) return;
      if (!ReadElementIndex(frame, target, index)) return;
      if (!IsValidIndex(table, index)) {
        ShowOutOfAreaBox(table, index);
        return;
      }
      if (table == VariableTable::GlobalFlag) {
        core::systemRecord.globalFlags[static_cast<size_t>(index)] = result.value;
      } else {
        context.Flag[static_cast<size_t>(index)] = result.value;
      }
      return;
    }
    case CodeRecordType::StringElement: {
      VariableTable table = TableOfRecord(frame, target);
      int32_t index = 0;
      if (!ReadElementIndex(frame, target, index) || !IsValidIndex(table, index)) return;
      if (table == VariableTable::GlobalString) core::systemRecord.SetGlobalString(index, text);
      if (table == VariableTable::String) context.String.Set(index, text);
      return;
    }
    case CodeRecordType::Local:
    case CodeRecordType::LocalInt:
    case CodeRecordType::LocalString: {
      LocalVariable* local = frame.FindLocal(target.valueOffset);
      // The first local that gets a value makes the slots; a result of no type leaves them unmade.
      if (local == nullptr && (result.type == CommandResult::Integer || result.type == CommandResult::Text)) {
        local = frame.MakeLocal(target.valueOffset);
      }
      if (local == nullptr) return;
      if (result.type == CommandResult::Integer) {
        local->Clear();
        local->type = LocalVariable::Integer;
        local->value = result.value;
        frame.script.SetLocalKind(static_cast<size_t>(targetRecord), CodeRecordType::LocalInt);
      } else if (result.type == CommandResult::Text) {
        local->Clear();
        local->type = LocalVariable::Text;
        local->text = result.text;
        frame.script.SetLocalKind(static_cast<size_t>(targetRecord), CodeRecordType::LocalString);
      }
      return;
    }
    case CodeRecordType::Command:
    case CodeRecordType::Keyword:
    case CodeRecordType::StringValue:
    case CodeRecordType::StringLiteral:
    case CodeRecordType::FlagName:
      return;
  }
}

// The table index of the `Command` record at `recordIndex`, which the frame has not cached under its own tag:
// the index that another frame of the same text cached, else found by name. A found index is cached under
// the frame's tag and noted as looked up by the frame. EndOfTableIndex when the name is not in the table
// (nothing is cached: the search repeats next time).
[[gnu::noinline]] int32_t LookUpCommand(ScriptFrame& frame, int32_t recordIndex, const CodeRecord& command) {
  static_assert(static_cast<uint32_t>(EndOfTableIndex) < CommandIndexMask);
  const uint32_t known = command.extra & CommandIndexMask;
  const int32_t entryIndex = known - 1 < static_cast<uint32_t>(EndOfTableIndex)
                                 ? static_cast<int32_t>(known) - 1
                                 : FindCommand(RecordText(frame, command));
  if (entryIndex == EndOfTableIndex) return entryIndex;
  // Filled in records that other frames of the same text may share: the index depends only on the name
  // and the command table, which never changes while the program runs, so it is the same for all of them.
  const uint32_t extra = static_cast<uint32_t>(entryIndex) + 1;
  if (frame.commandTag != NoCommandTag) {
    frame.script.CacheCommandIndex(static_cast<size_t>(recordIndex), extra | frame.commandTag);
  } else if (known == 0) {
    frame.script.CacheCommandIndex(static_cast<size_t>(recordIndex), extra);
  }
  frame.NoteCommandLookedUp(static_cast<uint32_t>(recordIndex));
  return entryIndex;
}

// True when a text cell still has bytes after the position.
bool TextRemains(const Arguments& arguments, int32_t cellIndex, int32_t position) {
  std::string_view text = arguments.Text(cellIndex);
  return position >= 0 && static_cast<size_t>(position) < text.size();
}

// True when the StrOut-family instruction must run again because one of its texts is not out yet.
bool StrOutRepeats(const ScriptFrame& frame, const Arguments& arguments, int32_t argumentCount) {
  if (argumentCount == 1) return TextRemains(arguments, 0, frame.strOutProgress[0]);
  int32_t texts = std::min(argumentCount / 2, MaxStrOutTexts);
  for (int32_t i = 0; i < texts; ++i) {
    if (TextRemains(arguments, 2 * i + 1, frame.strOutProgress[static_cast<size_t>(i)])) return true;
  }
  return false;
}

void CancelModesByDecide() {
  core::SystemRecord& record = core::systemRecord;
  if (record.autoModeCancelLKey == 1) record.autoMode = 0;
  if (record.alreadySkipModeCancelLKey == 1) record.alreadySkipMode = 0;
  if (record.skipModeCancelLKey == 1) record.skipMode = 0;
}

void CancelAllModes() {
  core::systemRecord.autoMode = 0;
  core::systemRecord.alreadySkipMode = 0;
  core::systemRecord.skipMode = 0;
}

// The game window's counters that end the modes, looked up once per run of a frame.
struct ModeInputs {
  InputCounter& decide = GameInputCounter(PlayerInput::Decide);
  InputCounter& left = GameInputCounter(PlayerInput::Left);
  InputCounter& windowErase = GameInputCounter(PlayerInput::WindowErase);
  InputCounter& right = GameInputCounter(PlayerInput::Right);
};

// New input ends the skip and auto modes before each instruction. Without new input this reads the four
// counters and the three mode flags and writes nothing.
void CancelModesByInput(ScriptContext& context, ModeInputs& inputs) {
  if (inputs.decide.HasNewPress()) CancelModesByDecide();
  if (inputs.left.HasNewPress()) CancelModesByDecide();
  const bool windowErase = inputs.windowErase.HasNewPress();
  const bool right = inputs.right.HasNewPress();
  if (windowErase) CancelAllModes();
  if (right) CancelAllModes();
  // The decide and left presses stay for IsSkipping and the key wait. A counter is read once and written
  // only when it had a new press, which has then cancelled the modes.
  if (windowErase) inputs.windowErase.TakePress();
  if (right) inputs.right.TakePress();
  text::UpdateModeIcons(context.layerManager);
}

// Waits until the interpreter may run. While the event is set this is one atomic read; only a reset event
// (a save from the popup menu) waits, in steps of PauseCheckIntervalMs between which the quit and
// closed-window requests are looked at. False when the program ends meanwhile.
bool WaitForPauseEvent(platform::Event& pauseEvent) {
  if (pauseEvent.IsSet()) return true;
  window::EngineParkScope parked;
  while (!pauseEvent.Wait(PauseCheckIntervalMs)) {
    if (IsQuitting()) return false;
  }
  return true;
}

void ShowParameterOverflowBox(int32_t count) {
  char text[64];
  std::snprintf(text, sizeof text, "ParameterCount \n\n [%d]", static_cast<int>(count));
  platform::MessageBox(nullptr, text, "Parameter Area OverFlow", platform::MbOk | platform::MbIconError);
}

bool IsInStack(const ScriptContext& context, const ScriptFrame* frame) {
  for (const ScriptFrame* walk = context.topFrame; walk != nullptr; walk = walk->caller) {
    if (walk == frame) return true;
  }
  return false;
}

// True while a StrOut-family instruction of the frame runs again to put out the rest of its texts.
bool StrOutUnderWay(const ScriptFrame& frame) {
  // Asked before every instruction: the counts are combined without a branch per count, which the compiler
  // turns into a few vector operations.
  uint32_t any = 0;
  for (const int32_t at : frame.strOutProgress) any |= static_cast<uint32_t>(at);
  return any != 0;
}

// Ends the frame: a position or record index outside its tables leaves nothing sensible to run.
void EndFrame(ScriptFrame& frame) {
  frame.pc = frame.codeCount;
  frame.nextPc = frame.codeCount;
}

// The load of loadSlot that a command or the popup menu asked for. The picture is frozen while the saved
// state replaces the running one (frames included) and then shown by the load transition, unless it was
// saved frozen. A slot that is refused (its box has been shown) changes nothing: the picture is as it was
// and the frames that ran go on.
void LoadRequestedSlot(ScriptContext& context) {
  core::SystemRecord& record = core::systemRecord;
  const bool wasStopped = IsDrawStopped();
  SetDrawStopped(true);
  const bool loaded = LoadFromSlot(context, record.loadSlot);
  record.loadRequest = 0;
  if (!loaded) {
    SetDrawStopped(wasStopped);
    return;
  }
  if (context.drawingStoppedAtLoad == 0) RunLoadTransition();
  if (context.cdTrack != 0) {
    (void)sound::cdPlayer.Play(context.cdTrack, context.cdLoop);
  } else {
    (void)sound::cdPlayer.Stop();
  }
}

}  // namespace

const CodeRecord* ArgumentRecord(const ScriptFrame& frame, int32_t index) {
  const CodeRecord* command = RecordAt(frame, frame.pc);
  if (command == nullptr || command->type != CodeRecordType::Command || index < 0) return nullptr;
  int64_t countPosition = static_cast<int64_t>(frame.pc) + 1;
  if (countPosition >= frame.script.CodeCount()) return nullptr;
  int32_t count = frame.script.Code()[static_cast<size_t>(countPosition)];
  if (index >= count) return nullptr;
  return RecordAt(frame, countPosition + 1 + index);
}

std::string_view RecordText(const ScriptFrame& frame, const CodeRecord& record) {
  const char* text = frame.script.PoolText(record.textOffset);
  return text != nullptr ? std::string_view(text) : std::string_view();
}

bool IsAssignmentTarget(CodeRecordType type) {
  switch (type) {
    case CodeRecordType::NamedInt:
    case CodeRecordType::IntConstant:
    case CodeRecordType::FlagName:
    case CodeRecordType::StringVariable:
    case CodeRecordType::FlagElement:
    case CodeRecordType::StringElement:
    case CodeRecordType::Local:
    case CodeRecordType::LocalInt:
    case CodeRecordType::LocalString:
      return true;
    default:
      return false;
  }
}

namespace {

// The argument count of the command whose count word is at countPosition, when it and every argument word
// lie inside the code.
inline bool ReadArgumentCount(const ScriptFrame& frame, int64_t countPosition, int32_t& count) {
  if (countPosition >= frame.script.CodeCount()) return false;
  const int32_t words = frame.script.Code()[static_cast<size_t>(countPosition)];
  if (words < 0 || countPosition + 1 + static_cast<int64_t>(words) > frame.script.CodeCount()) return false;
  count = words;
  return true;
}

// The cells of an instruction's `count` arguments, whose records `recordOf(i)` finds (null: the argument
// names no record, and false is returned); inlined where the cells are built.
template <typename RecordOf>
[[gnu::always_inline]] inline bool BuildCellsOf(ScriptContext& context, ScriptFrame& frame, int32_t count,
                                                CellStorage& storage, RecordOf recordOf) {
  const int32_t cellCount = std::min(count, MaxArgumentCells);
  for (int32_t i = 0; i < cellCount; ++i) {
    const CodeRecord* argument = recordOf(i);
    if (argument == nullptr) return false;
    storage.cells[static_cast<size_t>(i)] = BuildCell(context, frame, *argument, storage.texts[static_cast<size_t>(i)]);
  }
  // Argument words past the cells still have to name records.
  for (int32_t i = cellCount; i < count; ++i) {
    if (recordOf(i) == nullptr) return false;
  }
  return true;
}

// The cells of the arguments of the command at `position`, whose `count` argument words the instruction loop
// has found inside the code (ReadArgumentCount): only their record indexes are checked.
[[gnu::always_inline]] inline bool BuildCells(ScriptContext& context, ScriptFrame& frame, int64_t position,
                                              int32_t count, CellStorage& storage) {
  const int32_t* words = frame.script.Code().data() + position + 2;
  const CodeRecord* records = frame.script.Records().data();
  const auto recordCount = static_cast<uint32_t>(frame.script.RecordCount());
  return BuildCellsOf(context, frame, count, storage, [words, records, recordCount](int32_t i) -> const CodeRecord* {
    const auto recordIndex = static_cast<uint32_t>(words[i]);
    return recordIndex < recordCount ? records + recordIndex : nullptr;
  });
}

// A long script's records no longer lie in the processor's caches when it runs. The record named by the
// code word PrefetchDistance words ahead is fetched while the instructions before it run: the compiler
// makes records in about the order the code names them, so one fetch an instruction keeps ahead of the loop.
constexpr int64_t PrefetchDistance = 32;

[[gnu::always_inline]] inline void PrefetchRecordAhead(const ScriptFrame& frame, int32_t pc) {
  const int64_t ahead = static_cast<int64_t>(pc) + PrefetchDistance;
  if (ahead >= frame.script.CodeCount()) return;
  const auto word = static_cast<uint32_t>(frame.script.Code()[static_cast<size_t>(ahead)]);
  if (word < static_cast<uint32_t>(frame.script.RecordCount())) {
    __builtin_prefetch(frame.script.Records().data() + word);
  }
}

}  // namespace

bool CommandArgumentCount(const ScriptFrame& frame, int64_t position, int32_t& count) {
  const CodeRecord* command = RecordAt(frame, position);
  if (command == nullptr || command->type != CodeRecordType::Command) return false;
  return ReadArgumentCount(frame, position + 1, count);
}

bool BuildArgumentCells(ScriptContext& context, ScriptFrame& frame, int64_t position, int32_t count,
                        CellStorage& storage) {
  const int64_t firstArgument = position + 2;
  return BuildCellsOf(context, frame, count, storage,
                      [&frame, firstArgument](int32_t i) { return RecordAt(frame, firstArgument + i); });
}

void StoreAssignmentResult(ScriptContext& context, ScriptFrame& frame, int32_t targetRecord,
                           const CommandResult& result) {
  StoreResult(context, frame, targetRecord, result);
}

bool ScriptContext::IsSkipping() const {
  const ScriptFrame* frame = topFrame;
  if (frame == nullptr || frame->frameSkipMode == 0) return false;
  const core::SystemRecord& record = core::systemRecord;
  if (record.skipMode == 1) return true;
  if (record.alreadySkipMode == 1 && alreadyExecuted != 0) return true;
  if (GameInputCounter(PlayerInput::Decide).HasNewPress()) return true;
  if (GameInputCounter(PlayerInput::Left).HasNewPress()) return true;
  if (subMenuScript.has_value() && frame->subMenuEnabled == 1 && GameInputCounter(PlayerInput::Right).HasNewPress()) {
    return true;
  }
  return GameInputCounter(PlayerInput::Skip).held == 1;
}

namespace {

// What RunFrame keeps from one instruction to the next.
struct InstructionLoopState {
  const CommandTable& table = GetCommandTable();
  CellStorage storage;
  ModeInputs modeInputs;
  uint32_t commandTag = NoCommandTag;  // the frame's tag, which it keeps while it is in the stack
};

// Before an instruction: waits while the interpreter is paused, lets new input end the modes. False when
// the program ends meanwhile. A StrOut instruction that is still printing is not stopped half-way: a saved
// state keeps no count of the text already out, so a save taken between two of its units would print the
// text again after a load. It stops once its text is out.
[[gnu::always_inline]] inline bool MayRunInstruction(ScriptContext& context, const ScriptFrame& frame,
                                                    InstructionLoopState& state) {
  // The event is polled first: while it is set (nearly always) neither the StrOut progress nor the wait
  // needs a look.
  if (!context.pauseEvent->IsSet() && !StrOutUnderWay(frame) && !WaitForPauseEvent(*context.pauseEvent)) {
    return false;
  }
  CancelModesByInput(context, state.modeInputs);
  context.runningFrameSkipMode.store(frame.frameSkipMode, std::memory_order_relaxed);
  // A face chosen in the popup menu goes into the font slots here, where no text is being drawn.
  if (text::FontFaceRequested()) [[unlikely]] text::ApplyRequestedFontFace();
  return true;
}

// The read mark of the code word at `pc` goes into alreadyExecuted, and the word is marked as read.
[[gnu::always_inline]] inline void TakeReadMark(ScriptContext& context, const ScriptFrame& frame, int32_t pc) {
  if (frame.seenMarks != nullptr && pc >= 0 && static_cast<uint32_t>(pc) < frame.seenMarkCount) {
    context.alreadyExecuted = core::LoadSeenMark(frame.seenMarks, static_cast<size_t>(pc));
    // Only a change is written: a word that has run before costs no store and leaves nothing to save.
    if (context.alreadyExecuted != 1) core::seenTextStore.SetMark(frame.seenMarks, static_cast<size_t>(pc), 1);
  } else {
    context.alreadyExecuted = 0;
  }
}

// The table entry of the command record at code word `recordIndex`: the index it caches under the frame's
// tag, else looked up. Restricted mode makes an entry that may not run the end of the table.
[[gnu::always_inline]] inline int32_t CommandEntryIndex(const ScriptContext& context, ScriptFrame& frame,
                                                        int32_t recordIndex, const CodeRecord& command,
                                                        const InstructionLoopState& state) {
  int32_t entryIndex = EndOfTableIndex;
  const uint32_t cached = command.extra ^ state.commandTag;
  if (cached - 1 < static_cast<uint32_t>(EndOfTableIndex)) {
    entryIndex = static_cast<int32_t>(cached) - 1;
  } else {
    entryIndex = LookUpCommand(frame, recordIndex, command);
  }
  if (context.restrictedMode == 1 && state.table[static_cast<size_t>(entryIndex)].runsInRestrictedMode != 1) {
    return EndOfTableIndex;
  }
  return entryIndex;
}

// Runs "=": it evaluates into a result on the stack, removes no frame and never repeats. The result goes
// into the target waiting for it.
[[gnu::always_inline]] inline void RunAssignment(ScriptContext& context, ScriptFrame& frame, int64_t countPosition,
                                                 int32_t count, Arguments& arguments) {
  CommandResult result;
  // The argument words just read are handed over rather than found again.
  const bool produced =
      &frame == context.topFrame
          ? EvaluateAssignmentOfWords(frame, frame.script.Code().data() + countPosition + 1, count, arguments, result)
          : EvaluateAssignmentInPlace(context, arguments, result);
  if (frame.pendingAssignment == 1) {
    if (produced) StoreResult(context, frame, frame.pendingTarget, result);
    frame.pendingAssignment = 0;
  }
}

// Runs another command's handler. A StrOut-family instruction whose texts are not all out runs again; the
// result goes into the target waiting for it. False when the command removed the running frame, which
// leaves nothing to continue.
[[gnu::always_inline]] inline bool RunHandler(ScriptContext& context, ScriptFrame& frame, int32_t pc,
                                              int32_t entryIndex, const CommandEntry& entry, int32_t count,
                                              Arguments& arguments) {
  CommandResultPtr result = entry.handler(context, arguments);
  if (!IsInStack(context, &frame)) return false;
  if (entryIndex >= StrOutIndex && entryIndex <= StrOutNWCIndex) {
    if (StrOutRepeats(frame, arguments, count)) {
      frame.nextPc = pc;
    } else {
      frame.strOutProgress.fill(0);
    }
  }
  if (frame.pendingAssignment == 1) {
    if (result != nullptr) StoreAssignmentResult(context, frame, frame.pendingTarget, *result);
    frame.pendingAssignment = 0;
  }
  if (result != nullptr) result->Destroy();
  return true;
}

// A command instruction: [command, count, arguments...]. Its arguments become cells and its handler runs
// on them; a command the table lacks (or that may not run in restricted mode) is passed over with its
// arguments. False when the frame cannot go on: an argument count or word outside the code or the records
// (the frame ends), or a command that removed the frame.
[[gnu::always_inline]] inline bool RunCommand(ScriptContext& context, ScriptFrame& frame, int32_t pc,
                                              const CodeRecord& command, InstructionLoopState& state) {
  // The argument count and every argument word must lie inside the code.
  const int64_t countPosition = static_cast<int64_t>(pc) + 1;
  int32_t count = 0;
  if (!ReadArgumentCount(frame, countPosition, count)) {
    EndFrame(frame);
    return false;
  }
  const int32_t recordIndex = frame.script.Code()[static_cast<size_t>(pc)];
  const int32_t entryIndex = CommandEntryIndex(context, frame, recordIndex, command, state);

  if (count > MaxArgumentCells) ShowParameterOverflowBox(count);
  const int32_t cellCount = std::min(count, MaxArgumentCells);
  if (!BuildCells(context, frame, pc, count, state.storage)) {
    EndFrame(frame);
    return false;
  }

  const CommandEntry& entry = state.table[static_cast<size_t>(entryIndex)];
  frame.nextPc = static_cast<int32_t>(countPosition + 1 + count);
  const bool call = !entry.name.empty() && entry.handler != nullptr && !(entryIndex == AssignIndex && count == 0);
  if (!call) return true;
  Arguments arguments(std::span<ArgumentCell>(state.storage.cells.data(), static_cast<size_t>(cellCount)),
                      frame.script);
  if (entry.handler == EvaluateAssignment) {
    RunAssignment(context, frame, countPosition, count, arguments);
    return true;
  }
  return RunHandler(context, frame, pc, entryIndex, entry, count, arguments);
}

// A one-word instruction: an assignment target waits for the result of the command after it; any other
// word (a label, a brace) runs as nothing, except "else" right after a block that ran, which passes over the
// alternative.
[[gnu::always_inline]] inline void RunWord(ScriptFrame& frame, int32_t pc, const CodeRecord& instruction) {
  if (IsAssignmentTarget(instruction.type)) {
    frame.pendingTarget = frame.script.Code()[static_cast<size_t>(pc)];
    frame.pendingAssignment = 1;
  } else {
    frame.pendingAssignment = 0;
  }
  frame.nextPc = pc + 1;
  if (instruction.type != CodeRecordType::Keyword || !RecordTextIs(frame, instruction, "else")) return;
  const CodeRecord* next = RecordAt(frame, static_cast<int64_t>(pc) + 1);
  int32_t target = 0;
  if (next != nullptr && next->type == CodeRecordType::Keyword && RecordTextIs(frame, *next, "{") &&
      frame.script.ReadPoolInt(next->valueOffset, target)) {
    // Past the end of the alternative: the block before "else" ran to its end. A target outside the
    // code ends the frame at the next look.
    frame.nextPc = target == INT32_MAX ? frame.codeCount : target + 1;
  }
}

}  // namespace

bool ScriptContext::RunFrame() {
  ScriptFrame* frame = topFrame;
  if (frame == nullptr || frame->HasEnded()) return true;
  InstructionLoopState state;
  state.commandTag = frame->commandTag;

  for (;;) {
    if (!MayRunInstruction(*this, *frame, state)) return false;
    if (frame->frameSkipMode == 2 && IsSkipping()) {
      EndFrame(*frame);
      return true;
    }

    const int32_t pc = frame->pc;
    PrefetchRecordAhead(*frame, pc);
    TakeReadMark(*this, *frame, pc);
    const CodeRecord* instruction = RecordAt(*frame, pc);
    if (instruction == nullptr) {
      EndFrame(*frame);
      return true;
    }
    if (instruction->type == CodeRecordType::Command) {
      if (!RunCommand(*this, *frame, pc, *instruction, state)) return true;
    } else {
      RunWord(*frame, pc, *instruction);
    }
    frame->pc = frame->nextPc;

    if (frame->frameSkipMode == 2 && IsSkipping()) {
      EndFrame(*frame);
      return true;
    }
    if (frame->callee != nullptr) return true;
    if (HasStopRequest()) return false;
    if (frame->HasEnded()) return true;
  }
}

bool ScriptContext::Run() {
  core::SystemRecord& record = core::systemRecord;
  for (;;) {
    if (record.loadRequest == 1) LoadRequestedSlot(*this);

    bool loadPending = false;
    while (topFrame != nullptr) {
      ScriptFrame* frame = topFrame;
      (void)RunFrame();
      // The frames stay until the slot has passed its checks: the load replaces them, a refused one lets
      // them go on.
      if (record.loadRequest == 1) {
        loadPending = true;
        break;
      }
      if (record.restartRequest == 1) {
        PopAllFrames();
        FadeOutAllSounds(*this);
        // Only sounds need the time to fade out.
        if (soundManager != nullptr) platform::Sleep(RestartFadeWaitMs);
        DeleteAllSounds(*this);
        if (record.loadRequest == 1) {
          loadPending = true;
          break;
        }
        return true;
      }
      if (IsInStack(*this, frame) && frame->HasEnded()) (void)PopFrame(frame);
      if (IsQuitting()) return false;
    }
    if (loadPending) continue;
    if (record.loadRequest == 1) continue;
    return true;
  }
}

}  // namespace script
