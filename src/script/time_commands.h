// Time commands: `Wait`, the script timers (`TimerStart`, `TimerWait`, `TimerGet`), the local date
// (`Year`, `Month`, `Day`, `Hour`, `Minute`, `Second`, `Millisecond`, `Week`) and the play time
// (`PlayTime`, `PlayTimeReset`). The waits and timers count milliseconds of the game clock
// (platform/game_clock.h), which the automation can hold; the play time counts real time
// (platform::TimeGetTime).
#pragma once

#include "script/command_table.h"

namespace core {
struct LocalDateTime;
}  // namespace core

namespace script {

// `Wait` (ms): waits in steps of at most 100 ms; ends early on a quit, load, restart or closed-window
// request and when the frame is skipping. After a wait (ms above 0), unless the frame's frameSkipMode is
// 2, the decide, left and right presses made meanwhile are taken as seen.
CommandResultPtr WaitCommand(ScriptContext& context, const Arguments& arguments);
// `TimerStart` (timer 0-15): the timer's start := now. Other argument counts or timers: nothing.
CommandResultPtr TimerStartCommand(ScriptContext& context, const Arguments& arguments);
// `TimerWait` (timer, ms): waits until ms have passed since the timer's start; nothing for a timer that
// was never started. Ends early like `Wait` does (requests and skipping), but takes no presses.
CommandResultPtr TimerWaitCommand(ScriptContext& context, const Arguments& arguments);
// `TimerGet` (timer): ms since the timer's start; 0 when not started, out of 0-15, or without exactly
// one argument.
CommandResultPtr TimerGetCommand(ScriptContext& context, const Arguments& arguments);

// The fields of the local date and time that the date commands give.
enum class DateField { Year, Month, Day, Hour, Minute, Second, Millisecond, Week };
// The field of a read date; 0 when the clock could not be read (`read` false).
int32_t DateFieldValue(DateField field, bool read, const core::LocalDateTime& dateTime);

CommandResultPtr YearCommand(ScriptContext& context, const Arguments& arguments);
CommandResultPtr MonthCommand(ScriptContext& context, const Arguments& arguments);
CommandResultPtr DayCommand(ScriptContext& context, const Arguments& arguments);
CommandResultPtr HourCommand(ScriptContext& context, const Arguments& arguments);
CommandResultPtr MinuteCommand(ScriptContext& context, const Arguments& arguments);
CommandResultPtr SecondCommand(ScriptContext& context, const Arguments& arguments);
CommandResultPtr MillisecondCommand(ScriptContext& context, const Arguments& arguments);
CommandResultPtr WeekCommand(ScriptContext& context, const Arguments& arguments);

// `PlayTime`: seconds of play, earlier runs included. `PlayTimeReset`: starts counting again from 0.
CommandResultPtr PlayTimeCommand(ScriptContext& context, const Arguments& arguments);
CommandResultPtr PlayTimeResetCommand(ScriptContext& context, const Arguments& arguments);

// Binds the commands above.
void BindTimeCommands();

}  // namespace script
