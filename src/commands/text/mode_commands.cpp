/*
 * Script handlers for the skip, read-skip and auto modes, their cancel-by-click flags, the no-wait
 * flag for read text and the mode-icon table, bound by name in BindModeCommands. The mode flags,
 * cancel flags and icon table live in the global system record, while the no-wait flag and the
 * frame skip mode live in the script context and its running frame. The Set and Reset handlers
 * change a flag and keep its icon in step through the mode-icon functions. The Check and Get
 * handlers only report flags as 0 or 1.
 */
#include "commands/text/mode_commands.h"

#include "core/system_record.h"
#include "script/family_binding.h"
#include "script/script_context.h"
#include "text/mode_icons.h"
#include "window/game_window.h"

namespace text {

namespace {

// The mode flags, cancel flags and icon table are all reached through this one reference to the
// global system record.
core::SystemRecord& Record() { return core::systemRecord; }

// Takes note of the presses made so far of the decide key, the erase key and both mouse buttons.
void SynchroniseModeInputs() {
  window::GameWindow& game = window::gameWindow;
  game.decideInput.TakePress();
  game.windowEraseInput.TakePress();
  game.leftInput.TakePress();
  game.rightInput.TakePress();
}

void ReleaseSkipKey() { window::gameWindow.skipInput.held = 0; }

// Any nonzero flag reports 1, so a stored 2 or 255 still reads as on.
script::CommandResultPtr FlagResult(uint8_t flag) { return script::CommandResult::MakeInteger(flag != 0 ? 1 : 0); }

// The cancel-by-click flags: set with exactly one argument; the result is the flag.
script::CommandResultPtr CancelFlagCommand(uint8_t& flag, const script::Arguments& arguments) {
  // With zero or several arguments the flag is only reported; a single argument of 7 stores 1.
  if (arguments.Count() == 1) flag = arguments.Int(0) != 0 ? 1 : 0;
  return FlagResult(flag);
}

script::CommandResultPtr SetIcon(int32_t index, const script::Arguments& arguments) {
  // The five values replace the whole entry at once, in argument order; the index must be one of
  // the icon constants the callers pass.
  if (arguments.Count() < 5) return nullptr;
  Record().modeIconTable[static_cast<size_t>(index)] = {arguments.Int(0), arguments.Int(1), arguments.Int(2),
                                                        arguments.Int(3), arguments.Int(4)};
  return nullptr;
}

}  // namespace

script::CommandResultPtr SkipModeSetCommand(script::ScriptContext& context, const script::Arguments&) {
  // Skip mode shows its icon even when it is already on, and its reset hides the icon even when it
  // is already off, unlike auto mode, which checks its flag first.
  ShowModeIcon(context.layerManager, SkipModeIcon);
  SynchroniseModeInputs();
  Record().skipMode = 1;
  ReleaseSkipKey();
  return nullptr;
}

script::CommandResultPtr SkipModeResetCommand(script::ScriptContext& context, const script::Arguments&) {
  Record().skipMode = 0;
  ReleaseSkipKey();
  SynchroniseModeInputs();
  HideModeIcon(context.layerManager, SkipModeIcon);
  return nullptr;
}

script::CommandResultPtr SkipModeCheckCommand(script::ScriptContext&, const script::Arguments&) {
  return FlagResult(Record().skipMode);
}

script::CommandResultPtr AutoModeSetCommand(script::ScriptContext& context, const script::Arguments&) {
  // The icon is shown only on a change from off to on, and the reset below hides it only on a
  // change from on to off, so repeating a command leaves the icon alone.
  if (Record().autoMode == 0) ShowModeIcon(context.layerManager, AutoModeIcon);
  Record().autoMode = 1;
  return nullptr;
}

script::CommandResultPtr AutoModeResetCommand(script::ScriptContext& context, const script::Arguments&) {
  if (Record().autoMode != 0) HideModeIcon(context.layerManager, AutoModeIcon);
  Record().autoMode = 0;
  return nullptr;
}

script::CommandResultPtr AutoModeCheckCommand(script::ScriptContext&, const script::Arguments&) {
  return FlagResult(Record().autoMode);
}

script::CommandResultPtr AlreadySkipModeSetCommand(script::ScriptContext& context, const script::Arguments&) {
  Record().alreadySkipMode = 1;
  // The flag is stored before UpdateModeIcons runs, and, unlike skip mode, no inputs are
  // synchronised.
  UpdateModeIcons(context.layerManager);
  return nullptr;
}

script::CommandResultPtr AlreadySkipModeResetCommand(script::ScriptContext& context, const script::Arguments&) {
  // As with auto mode, the icon is hidden only when the mode was on.
  if (Record().alreadySkipMode != 0) HideModeIcon(context.layerManager, AlreadySkipModeIcon);
  Record().alreadySkipMode = 0;
  return nullptr;
}

script::CommandResultPtr AlreadySkipModeCheckCommand(script::ScriptContext&, const script::Arguments&) {
  return FlagResult(Record().alreadySkipMode);
}

script::CommandResultPtr ScriptSkipResetCommand(script::ScriptContext& context, const script::Arguments&) {
  core::SystemRecord& record = Record();
  // All three flags are cleared first, then one UpdateModeIcons call refreshes the icons instead
  // of one hide per mode.
  record.skipMode = 0;
  record.alreadySkipMode = 0;
  record.autoMode = 0;
  ReleaseSkipKey();
  SynchroniseModeInputs();
  UpdateModeIcons(context.layerManager);
  return nullptr;
}

script::CommandResultPtr ScriptSkipModeCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  if (arguments.Count() != 1 || context.topFrame == nullptr) return nullptr;
  const int32_t value = arguments.Int(0);
  if (value == 1 || value == 2) {
    // The value 1 or 2 is stored in the frame as given, and the system record's modes are left as
    // they are.
    context.topFrame->frameSkipMode = value;
  } else if (value == 0) {
    context.topFrame->frameSkipMode = 0;
    Record().skipMode = 0;
    Record().alreadySkipMode = 0;
    SynchroniseModeInputs();
  }
  return nullptr;
}

script::CommandResultPtr SkipModeCancelLKeyCommand(script::ScriptContext&, const script::Arguments& arguments) {
  return CancelFlagCommand(Record().skipModeCancelLKey, arguments);
}

script::CommandResultPtr AlreadySkipModeCancelLKeyCommand(script::ScriptContext&,
                                                          const script::Arguments& arguments) {
  return CancelFlagCommand(Record().alreadySkipModeCancelLKey, arguments);
}

script::CommandResultPtr AutoModeCancelLKeyCommand(script::ScriptContext&, const script::Arguments& arguments) {
  return CancelFlagCommand(Record().autoModeCancelLKey, arguments);
}

script::CommandResultPtr AlreadyNoWaitModeSetCommand(script::ScriptContext& context,
                                                     const script::Arguments& arguments) {
  // Unlike the cancel flags, any argument count of one or more sets the flag from the first
  // argument. Nonzero is stored as 1, which matters because RunStrOut prints read text at once
  // only when the flag equals 1.
  if (arguments.Count() >= 1) context.alreadyNoWait = arguments.Int(0) != 0 ? 1 : 0;
  return FlagResult(context.alreadyNoWait);
}

script::CommandResultPtr AlreadyNoWaitModeGetCommand(script::ScriptContext& context, const script::Arguments&) {
  return FlagResult(context.alreadyNoWait);
}

script::CommandResultPtr IconSetAutoModeCommand(script::ScriptContext&, const script::Arguments& arguments) {
  return SetIcon(AutoModeIcon, arguments);
}

script::CommandResultPtr IconSetAlreadySkipCommand(script::ScriptContext&, const script::Arguments& arguments) {
  return SetIcon(AlreadySkipModeIcon, arguments);
}

script::CommandResultPtr IconSetSkipCommand(script::ScriptContext&, const script::Arguments& arguments) {
  return SetIcon(SkipModeIcon, arguments);
}

script::CommandResultPtr IconSetAlreadyCommand(script::ScriptContext&, const script::Arguments& arguments) {
  // IconSetAlready fills the already-read icon's slot, the only icon here without a Set or Reset
  // command.
  return SetIcon(AlreadyReadIcon, arguments);
}

void BindModeCommands() {
  // ScriptSkipReset and AllSkipModeReset share one handler, so both names end every mode.
  static constexpr script::CommandBinding bindings[] = {
      {"ScriptSkipMode", ScriptSkipModeCommand},
      {"ScriptSkipReset", ScriptSkipResetCommand},
      {"AllSkipModeReset", ScriptSkipResetCommand},
      {"SkipModeReset", SkipModeResetCommand},
      {"AutoModeReset", AutoModeResetCommand},
      {"AlreadySkipModeReset", AlreadySkipModeResetCommand},
      {"SkipModeSet", SkipModeSetCommand},
      {"AutoModeSet", AutoModeSetCommand},
      {"AlreadySkipModeSet", AlreadySkipModeSetCommand},
      {"SkipModeCheck", SkipModeCheckCommand},
      {"AutoModeCheck", AutoModeCheckCommand},
      {"AlreadySkipModeCheck", AlreadySkipModeCheckCommand},
      {"SkipModeCancelLKey", SkipModeCancelLKeyCommand},
      {"AutoModeCancelLKey", AutoModeCancelLKeyCommand},
      {"AlreadySkipModeCancelLKey", AlreadySkipModeCancelLKeyCommand},
      {"IconSetAutoMode", IconSetAutoModeCommand},
      {"IconSetAlreadySkip", IconSetAlreadySkipCommand},
      {"IconSetSkip", IconSetSkipCommand},
      {"IconSetAlready", IconSetAlreadyCommand},
      {"AlreadyNoWaitModeSet", AlreadyNoWaitModeSetCommand},
      {"AlreadyNoWaitModeGet", AlreadyNoWaitModeGetCommand},
  };
  script::BindFamily(bindings);
}

}  // namespace text
