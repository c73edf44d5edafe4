/*
 * Script commands for waiting, the sixteen script timers, the local date and the play time, each
 * taking its arguments and giving a CommandResultPtr, and bound by name in BindTimeCommands. The
 * waits run through shared wait loops, fed by the hooks from EngineWaitHooks. Timer starts and the
 * play-time counters live in the shared system record, where a stored timer start of 0 stands for
 * a timer never started. The date commands each read the local clock afresh, so two of them can
 * see different moments.
 */
#include "script/time_commands.h"

#include <cstdio>

#include "core/date_time.h"
#include "core/play_time.h"
#include "core/system_record.h"
#include "platform/clock.h"
#include "platform/game_clock.h"
#include "script/engine_hooks.h"
#include "script/family_binding.h"
#include "script/player_wait.h"
#include "script/script_context.h"
#include "script/wait_loops.h"

namespace script {

namespace {

// Reads the game clock, sleeps until a game time, and tests for a stop request or a skipping
// frame; the context is captured by reference, so the hooks must not outlive the command call.
WaitHooks EngineWaitHooks(const ScriptContext& context) {
  return WaitHooks{[]() { return platform::GameTime(); },
                   [](uint32_t until) { ParkedSleepUntilGameTime(until); },
                   [&context]() { return HasStopRequest() || context.IsSkipping(); }};
}

// The timer named by the argument, or null when it lies outside 0-15.
int32_t* TimerSlot(int32_t timer) {
  // Out-of-range timers give null, and every caller then does nothing or gives 0.
  if (timer < 0 || timer >= core::ScriptTimerCount) return nullptr;
  return &core::systemRecord.scriptTimers[static_cast<size_t>(timer)];
}

// A clock that cannot be read makes the field 0 rather than failing the command.
CommandResultPtr DateCommand(DateField field) {
  core::LocalDateTime dateTime;
  const bool read = core::GetLocalDateTime(dateTime);
  return CommandResult::MakeInteger(DateFieldValue(field, read, dateTime));
}

}  // namespace

CommandResultPtr WaitCommand(ScriptContext& context, const Arguments& arguments) {
  // When RunWait reports false, the presses are left untaken.
  if (!RunWait(arguments.Int(0), EngineWaitHooks(context))) return nullptr;
  if (context.topFrame != nullptr && context.topFrame->frameSkipMode == 2) return nullptr;
  // Marks the presses made during the wait as seen, so they do not act after the wait.
  GameInputCounter(PlayerInput::Decide).TakePress();
  GameInputCounter(PlayerInput::Left).TakePress();
  GameInputCounter(PlayerInput::Right).TakePress();
  return nullptr;
}

CommandResultPtr TimerStartCommand(ScriptContext&, const Arguments& arguments) {
  if (arguments.Count() != 1) return nullptr;
  int32_t* slot = TimerSlot(arguments.Int(0));
  // The start is the game-clock time, so a held clock also holds the timer.
  if (slot != nullptr) *slot = static_cast<int32_t>(platform::GameTime());
  return nullptr;
}

CommandResultPtr TimerWaitCommand(ScriptContext& context, const Arguments& arguments) {
  if (arguments.Count() != 2) return nullptr;
  const int32_t* slot = TimerSlot(arguments.Int(0));
  // A start of 0 means the timer was never started, so there is nothing to wait for.
  if (slot == nullptr || *slot == 0) return nullptr;
  RunTimerWait(static_cast<uint32_t>(*slot), arguments.Int(1), EngineWaitHooks(context));
  return nullptr;
}

CommandResultPtr TimerGetCommand(ScriptContext&, const Arguments& arguments) {
  if (arguments.Count() != 1) return CommandResult::MakeInteger(0);
  const int32_t* slot = TimerSlot(arguments.Int(0));
  if (slot == nullptr) return CommandResult::MakeInteger(0);
  // The elapsed time comes from the stored start and the current game time.
  return CommandResult::MakeInteger(TimerElapsed(*slot, platform::GameTime()));
}

int32_t DateFieldValue(DateField field, bool read, const core::LocalDateTime& dateTime) {
  if (!read) return 0;
  switch (field) {
    case DateField::Year:
      return dateTime.year;
    case DateField::Month:
      return dateTime.month;
    case DateField::Day:
      return dateTime.day;
    case DateField::Hour:
      return dateTime.hour;
    case DateField::Minute:
      return dateTime.minute;
    case DateField::Second:
      return dateTime.second;
    case DateField::Millisecond:
      return dateTime.millisecond;
    case DateField::Week:
      return dateTime.weekday;
  }
  // Reached only for a value outside the enum.
  return 0;
}

CommandResultPtr YearCommand(ScriptContext&, const Arguments&) { return DateCommand(DateField::Year); }
CommandResultPtr MonthCommand(ScriptContext&, const Arguments&) { return DateCommand(DateField::Month); }
CommandResultPtr DayCommand(ScriptContext&, const Arguments&) { return DateCommand(DateField::Day); }
CommandResultPtr HourCommand(ScriptContext&, const Arguments&) { return DateCommand(DateField::Hour); }
CommandResultPtr MinuteCommand(ScriptContext&, const Arguments&) { return DateCommand(DateField::Minute); }
CommandResultPtr SecondCommand(ScriptContext&, const Arguments&) { return DateCommand(DateField::Second); }
CommandResultPtr MillisecondCommand(ScriptContext&, const Arguments&) { return DateCommand(DateField::Millisecond); }
CommandResultPtr WeekCommand(ScriptContext&, const Arguments&) { return DateCommand(DateField::Week); }

CommandResultPtr PlayTimeCommand(ScriptContext&, const Arguments&) {
  const core::SystemRecord& record = core::systemRecord;
  // Real time is used here, so holding the game clock does not hold the play time; the saved
  // seconds and the tick at which counting began are combined with the current tick.
  return CommandResult::MakeInteger(core::PlayTimeValue(record.playTimeSeconds, record.playStartTick, platform::TimeGetTime()));
}

CommandResultPtr PlayTimeResetCommand(ScriptContext&, const Arguments&) {
  core::systemRecord.playTimeSeconds = 0;
  // Zeroing the saved seconds and restarting the tick from now makes the next PlayTime count from
  // 0.
  core::systemRecord.playStartTick = platform::TimeGetTime();
  return nullptr;
}

void BindTimeCommands() {
  static constexpr CommandBinding bindings[] = {{"Wait", WaitCommand},         {"TimerStart", TimerStartCommand},
                  {"TimerWait", TimerWaitCommand}, {"TimerGet", TimerGetCommand},
                  {"Year", YearCommand},         {"Month", MonthCommand},
                  {"Day", DayCommand},           {"Hour", HourCommand},
                  {"Minute", MinuteCommand},     {"Second", SecondCommand},
                  {"Millisecond", MillisecondCommand}, {"Week", WeekCommand},
                  {"PlayTime", PlayTimeCommand}, {"PlayTimeReset", PlayTimeResetCommand}};
  // Each command name is registered with its handler from the table.
  BindFamily(bindings);
}

}  // namespace script
