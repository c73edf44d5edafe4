/*
 * Turns the choice commands of scripts into calls on the choice engine and into fields of the
 * system record and the script context. Select, MouseSelect and their timed forms all pass through
 * Choose. Choose sets the context's active choice kind around RunChoice. The timed forms also
 * bracket the choice with the record's timing fields and leave the elapsed milliseconds in the
 * record's tte register. The Set, Mode and Position commands only store values for later choices,
 * and the Case family passes over the block that follows.
 */
#include "commands/text/choice_commands.h"

#include "commands/text/choice_engine.h"
#include "commands/text/save_calls.h"
#include "core/system_record.h"
#include "graphics/graphic_layer.h"
#include "platform/game_clock.h"
#include "script/control_flow_commands.h"
#include "script/family_binding.h"
#include "script/script_context.h"
#include "text/font_slot.h"

namespace text {

namespace {

// Stored in context.activeChoiceKind; the engine tells Select from MouseSelect by comparing it
// with 1, so SelectKind must stay 1.
enum ChoiceKind : int32_t { NoChoice = 0, SelectKind = 1, MouseSelectKind = 2 };
// None leaves the record's timing fields alone; Elapsed stores the raw milliseconds; ElapsedLoop
// stores them modulo TimedLoopPeriodMs.
enum class Timing { None, Elapsed, ElapsedLoop };

// SelectTTELoop and MouseSelectTTELoop count the milliseconds modulo this.
constexpr uint32_t TimedLoopPeriodMs = 10000;
// SelectMode 0's focus colour when none is given.
constexpr int32_t DefaultFocusColour = 0xF2D51F;

core::SystemRecord& Record() { return core::systemRecord; }

// The timing fields are set before RunChoice because the engine reads them during the choice:
// while choiceTimingActive is set, no right-click sub-menu area is offered, and choiceTimingStart
// is restarted when the options actually appear.
void Choose(script::ScriptContext& context, const script::Arguments& arguments, ChoiceKind kind, Timing timing) {
  core::SystemRecord& record = Record();
  if (timing != Timing::None) {
    record.choiceTimingStart = platform::GameTime();
    record.choiceTimingActive = 1;
  }
  // The kind holds only while RunChoice runs and is back to NoChoice once it returns.
  context.activeChoiceKind = kind;
  RunChoice(context, arguments);
  context.activeChoiceKind = NoChoice;
  if (timing == Timing::None) return;
  record.choiceTimingActive = 0;
  // Unsigned subtraction survives a wrap of the game clock: start 0xFFFFFF00 and now 0x100 give
  // 0x200, that is 512 ms.
  const uint32_t elapsed = platform::GameTime() - record.choiceTimingStart;
  if (timing == Timing::Elapsed) {
    record.tteRegister = elapsed;
    return;
  }
  // Example: 23456 ms gives 3456, while exactly 20000 ms gives 0, which is stored as 1, so a
  // looped result is never 0.
  const uint32_t looped = elapsed % TimedLoopPeriodMs;
  record.tteRegister = looped == 0 ? 1 : looped;
}

// MouseSelect's saves before its choice: the select-point save and the checkpoint.
void MouseSelectSaves(script::ScriptContext& context) {
  // Nothing is saved without a top frame, in a menu frame, or unless saveEnabled is exactly 1; the
  // choice itself still runs.
  if (context.topFrame == nullptr || context.topFrame->menuFrame != 0 || Record().saveEnabled != 1) return;
  (void)SaveSelectPoint(context);
  (void)SaveCheckpoint(context);
}

// The line height of the current text layer's font slot (slot 0 without a text layer).
int32_t TextLayerFontHeight(const script::ScriptContext& context) {
  const int32_t slot = context.textLayer != nullptr ? context.textLayer->fontSlot : 0;
  // An out-of-range slot yields 0, so SelectPosition's default vertical step becomes 0.
  if (slot < 0 || slot >= core::FontSlotCount) return 0;
  return fontSlots[slot].logFont.lfHeight;
}

// With an argument the mask is overwritten before being returned, so Get can also set it; for
// example SelectFunctionGet(0x21) stores and returns 0x21, which sets the history and skip bits.
script::CommandResultPtr FunctionGet(int32_t& mask, const script::Arguments& arguments) {
  if (arguments.Count() >= 1) mask = arguments.Int(0);
  return script::CommandResult::MakeInteger(mask);
}

}  // namespace

// No result value; the engine steers the script by setting the top frame's nextPc.
script::CommandResultPtr SelectCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  Choose(context, arguments, SelectKind, Timing::None);
  return nullptr;
}

script::CommandResultPtr MouseSelectCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  // The saves happen before Choose, so they precede the engine freezing the picture and building
  // the options.
  MouseSelectSaves(context);
  Choose(context, arguments, MouseSelectKind, Timing::None);
  return nullptr;
}

script::CommandResultPtr SelectTTECommand(script::ScriptContext& context, const script::Arguments& arguments) {
  Choose(context, arguments, SelectKind, Timing::Elapsed);
  return nullptr;
}

script::CommandResultPtr MouseSelectTTECommand(script::ScriptContext& context, const script::Arguments& arguments) {
  MouseSelectSaves(context);
  Choose(context, arguments, MouseSelectKind, Timing::Elapsed);
  return nullptr;
}

script::CommandResultPtr SelectTTELoopCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  Choose(context, arguments, SelectKind, Timing::ElapsedLoop);
  return nullptr;
}

script::CommandResultPtr MouseSelectTTELoopCommand(script::ScriptContext& context,
                                                   const script::Arguments& arguments) {
  MouseSelectSaves(context);
  Choose(context, arguments, MouseSelectKind, Timing::ElapsedLoop);
  return nullptr;
}

// Without arguments nothing changes, and an unknown mode number is ignored, leaving selectModeKind
// as it was.
script::CommandResultPtr SelectModeCommand(script::ScriptContext&, const script::Arguments& arguments) {
  if (arguments.Count() < 1) return nullptr;
  core::SystemRecord& record = Record();
  switch (arguments.Int(0)) {
    case 0: {
      const int32_t count = arguments.Count();
      record.selectModeKind = 0;
      // Omitted colours are reset on every call, so SelectMode(0, c) puts the other three back to
      // -1 instead of keeping earlier values.
      record.selectFocusColour = count >= 2 ? arguments.Int(1) : DefaultFocusColour;
      record.selectNormalColour = count >= 3 ? arguments.Int(2) : -1;
      record.selectChosenFocusColour = count >= 4 ? arguments.Int(3) : -1;
      record.selectChosenNormalColour = count >= 5 ? arguments.Int(4) : -1;
      break;
    }
    case 1:
      record.selectModeKind = 1;
      break;
    case 2:
      record.selectModeKind = 2;
      // Mode 2 with fewer than three arguments switches the kind but keeps the previous
      // selectModeValue1 and selectModeValue2.
      if (arguments.Count() >= 3) {
        record.selectModeValue1 = arguments.Int(1);
        record.selectModeValue2 = arguments.Int(2);
      }
      break;
    default:
      break;
  }
  return nullptr;
}

script::CommandResultPtr SelectPositionCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  core::SystemRecord& record = Record();
  const int32_t count = arguments.Count();
  // Only the layer survives when omitted; x and y need three arguments and the steps need five, so
  // SelectPosition(3, 10) sets layer 3 with x = y = 0.
  if (count >= 1) record.selectPositionLayer = arguments.Int(0);
  record.selectPositionX = count >= 3 ? arguments.Int(1) : 0;
  record.selectPositionY = count >= 3 ? arguments.Int(2) : 0;
  record.selectPositionStepX = count >= 5 ? arguments.Int(3) : 0;
  // The default step is the font height at the time of this command, not at the time of the
  // choice.
  record.selectPositionStepY = count >= 5 ? arguments.Int(4) : TextLayerFontHeight(context);
  return nullptr;
}

script::CommandResultPtr SelectTransitionSetCommand(script::ScriptContext& context,
                                                    const script::Arguments& arguments) {
  const int32_t count = arguments.Count();
  // More than two arguments change nothing; no arguments give kind 0, for which ShowOptions runs
  // no transition because it requires a kind above 0.
  if (count > 2) return nullptr;
  context.selectTransitionKind = count >= 1 ? arguments.Int(0) : 0;
  context.selectTransitionTime = count >= 2 ? arguments.Int(1) : -1;
  return nullptr;
}

script::CommandResultPtr SelectFunctionSetCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  // Without an argument the mask stays; AddFunctionAreas reads it only for choices given no time
  // argument.
  if (arguments.Count() >= 1) context.selectFunctionMask = arguments.Int(0);
  return nullptr;
}

script::CommandResultPtr SelectFunctionGetCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  return FunctionGet(context.selectFunctionMask, arguments);
}

script::CommandResultPtr MouseSelectFunctionSetCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments) {
  if (arguments.Count() >= 1) context.mouseSelectFunctionMask = arguments.Int(0);
  return nullptr;
}

script::CommandResultPtr MouseSelectFunctionGetCommand(script::ScriptContext& context,
                                                       const script::Arguments& arguments) {
  return FunctionGet(context.mouseSelectFunctionMask, arguments);
}

script::CommandResultPtr SelectIDCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  script::ScriptFrame* frame = context.topFrame;
  // Without a top frame, -1 is returned and nothing is stored.
  if (frame == nullptr) return script::CommandResult::MakeInteger(-1);
  if (arguments.Count() >= 1) {
    frame->selectId = arguments.Int(0);
    frame->selectIdSet = 1;
  }
  // An explicit id of -1 looks the same as no pending id. After a decision that starts no menu
  // script, Finish clears selectIdSet, so one id covers one choice.
  return script::CommandResult::MakeInteger(frame->selectIdSet == 1 ? frame->selectId : -1);
}

script::CommandResultPtr CaseCommand(script::ScriptContext& context, const script::Arguments&) {
  // A chosen option's block is entered through nextPc, so running past it lands on the next Case,
  // whose block is skipped here.
  if (context.topFrame != nullptr) script::SkipFollowingBlock(*context.topFrame);
  return nullptr;
}

void BindChoiceCommands() {
  // Every Case variant and TimeInterrupt share CaseCommand, so each passes over its block when
  // reached in sequence.
  static constexpr script::CommandBinding bindings[] = {
      {"SelectMode", SelectModeCommand},
      {"SelectPosition", SelectPositionCommand},
      {"SelectTransitionSet", SelectTransitionSetCommand},
      {"SelectTTELoop", SelectTTELoopCommand},
      {"SelectTTE", SelectTTECommand},
      {"SelectFunctionSet", SelectFunctionSetCommand},
      {"SelectFunctionGet", SelectFunctionGetCommand},
      {"SelectID", SelectIDCommand},
      {"Select", SelectCommand},
      {"Case", CaseCommand},
      {"Case2", CaseCommand},
      {"MouseSelectTTELoop", MouseSelectTTELoopCommand},
      {"MouseSelectTTE", MouseSelectTTECommand},
      {"MouseSelectFunctionSet", MouseSelectFunctionSetCommand},
      {"MouseSelectFunctionGet", MouseSelectFunctionGetCommand},
      {"MouseSelect", MouseSelectCommand},
      {"MouseCase", CaseCommand},
      {"MouseCase2", CaseCommand},
      {"MouseKeyCase", CaseCommand},
      {"KeyCase", CaseCommand},
      {"KeyTableCase", CaseCommand},
      {"IndicateUsualCase", CaseCommand},
      {"IndicateCase", CaseCommand},
      {"IndicateUsualTimeCase", CaseCommand},
      {"TimeInterrupt", CaseCommand},
      {"AlreadyIndicatePreceding", CaseCommand},
  };
  script::BindFamily(bindings);
}

}  // namespace text
