// The settings commands: popup-menu saving and loading, the sub-menu script, the text and auto speeds, the
// transition mode and skip, and the cursor's idle time.
#include "commands/core/system_commands.h"

#include <atomic>

#include "core/system_record.h"
#include "graphics/frame_thread.h"
#include "graphics/particle_state.h"
#include "script/script_context.h"

namespace core {
namespace {

// Exactly one argument of 0 or 1: its value; anything else: none.
bool OneSwitch(const script::Arguments& arguments, uint8_t& value) {
  // A count other than one, or a value other than 0 or 1, leaves value untouched and returns
  // false, so the caller keeps the stored setting: SaveEnableMode(2) changes nothing.
  if (arguments.Count() != 1) return false;
  const int32_t given = arguments.Int(0);
  if (given != 0 && given != 1) return false;
  value = static_cast<uint8_t>(given);
  return true;
}

script::CommandResultPtr Result(int32_t value) { return script::CommandResult::MakeInteger(value); }

// The stored transition mode (-1 off, 0 speed priority, 1 normal, 2 quality priority) of a script's value.
int32_t StoredTransitionMode(int32_t scriptValue) {
  // Script values map as follows: -2 and below to -1 (off), -1 to 0, 0 to 1, and 1 and above to 2;
  // for example, 5 is stored as 2.
  if (scriptValue <= -2) return -1;
  if (scriptValue >= 1) return 2;
  return scriptValue + 1;
}

}  // namespace

script::CommandResultPtr SaveEnableMode(script::ScriptContext&, const script::Arguments& arguments) {
  // The result is null, so these setters give the script no value.
  if (uint8_t value = 0; OneSwitch(arguments, value)) systemRecord.saveEnabled = value;
  return nullptr;
}

script::CommandResultPtr LoadEnableMode(script::ScriptContext&, const script::Arguments& arguments) {
  if (uint8_t value = 0; OneSwitch(arguments, value)) systemRecord.loadEnabled = value;
  return nullptr;
}

// Without a running top frame there is nowhere to store the switch, so the call does nothing.
script::CommandResultPtr SubMenuEnableMode(script::ScriptContext& context, const script::Arguments& arguments) {
  if (uint8_t value = 0; context.topFrame != nullptr && OneSwitch(arguments, value))
    context.topFrame->subMenuEnabled = value;
  return nullptr;
}

script::CommandResultPtr TextSpeedSet(script::ScriptContext&, const script::Arguments& arguments) {
  // Any integer is stored as given, negative ones included; with zero or several arguments the
  // speed stays as it was.
  if (arguments.Count() == 1) systemRecord.textSpeed = arguments.Int(0);
  return nullptr;
}

script::CommandResultPtr TextSpeedGet(script::ScriptContext&, const script::Arguments&) {
  return Result(systemRecord.textSpeed);
}

script::CommandResultPtr AutoSpeedSet(script::ScriptContext&, const script::Arguments& arguments) {
  if (arguments.Count() == 1) systemRecord.autoSpeed = arguments.Int(0);
  return nullptr;
}

script::CommandResultPtr AutoSpeedGet(script::ScriptContext&, const script::Arguments&) {
  return Result(systemRecord.autoSpeed);
}

script::CommandResultPtr TransitionModeSet(script::ScriptContext&, const script::Arguments& arguments) {
  // The mode is read back after the optional store, so a call without arguments reapplies the
  // stored mode's frame period and particle rate.
  if (arguments.Count() == 1) systemRecord.transitionMode = StoredTransitionMode(arguments.Int(0));
  const int32_t mode = systemRecord.transitionMode;
  // A stored value outside -1..2 leaves the frame period and particle rate as they were.
  if (mode < -1 || mode > 2) return nullptr;
  graphics::frameThread.interval = graphics::FrameIntervalMs;
  // Particles move every stepDivider + 1 ticks: fewer steps where speed counts.
  graphics::particleState.stepDivider = mode <= 0 ? 2 : mode == 1 ? 1 : 0;
  return nullptr;
}

script::CommandResultPtr TransitionModeGet(script::ScriptContext&, const script::Arguments&) {
  const int32_t mode = systemRecord.transitionMode;
  // Subtracting one reverses StoredTransitionMode: stored 2 reads back as 1, and stored -1 reads
  // back as -2.
  return Result(mode >= -1 && mode <= 2 ? mode - 1 : 0);
}

script::CommandResultPtr TransitionSkipSet(script::ScriptContext&, const script::Arguments& arguments) {
  // The value is normalized to 0 or 1, so TransitionSkipSet(7) stores 1.
  if (arguments.Count() == 1) systemRecord.transitionSkip = arguments.Int(0) != 0 ? 1 : 0;
  return nullptr;
}

script::CommandResultPtr TransitionSkipGet(script::ScriptContext&, const script::Arguments&) {
  return Result(systemRecord.transitionSkip != 0 ? 1 : 0);
}

script::CommandResultPtr CursorAutoHide(script::ScriptContext&, const script::Arguments& arguments) {
  // Extra arguments are ignored; the result is the time after any store, so CursorAutoHide() only
  // reads it.
  if (arguments.Count() >= 1) systemRecord.cursorAutoHideMs = arguments.Int(0);
  return Result(systemRecord.cursorAutoHideMs);
}

}  // namespace core
