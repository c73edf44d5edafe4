// Wait, the script timers, the date commands and the play time through the interpreter and their handlers.
#include <gtest/gtest.h>

#include "assignment_fixture.h"
#include "core/date_time.h"
#include "core/system_record.h"
#include "platform/clock.h"
#include "script/engine_hooks.h"
#include "script/time_commands.h"

namespace script {
namespace {

using scmdtest::HandMadeArguments;
using scmdtest::ScriptRun;

// Zeroes every script timer; a zero entry is what the tests below treat as a timer never started.
// Each timer test clears before and after, since the timers live in the shared system record.
void ClearTimers() { core::systemRecord.scriptTimers.fill(0); }

TEST(Timers, GetGivesZeroUntilStartedAndForInvalidTimers) {
  ClearTimers();
  ScriptRun run;
  // Preset to 77, so a 0 afterwards proves the command wrote a result instead of leaving the flag
  // alone.
  for (int32_t i = 0; i < 6; ++i) run.context->Flag[i] = 77;
  run.AssignCall(ScriptArg::Flag(0), "TimerGet", "3");  // before TimerStart(3)
  run.Call("TimerStart", "3");
  run.Call("TimerStart", "16");     // outside 0-15: nothing
  run.Call("TimerStart", "-1");
  run.Call("TimerStart", "4 5");    // two arguments: nothing
  // Timer 3 was started just before, so it reads the milliseconds since then; the range below
  // allows up to a minute for a slow run.
  run.AssignCall(ScriptArg::Flag(1), "TimerGet", "3");
  run.AssignCall(ScriptArg::Flag(2), "TimerGet", "16");
  // Called with no arguments, which also gives 0.
  run.AssignCall(ScriptArg::Flag(3), "TimerGet", "");
  run.AssignCall(ScriptArg::Flag(4), "TimerGet", "3 3");
  run.AssignCall(ScriptArg::Flag(5), "TimerGet", "4");
  run.Run();
  EXPECT_EQ(run.context->Flag[0], 0);
  EXPECT_GE(run.context->Flag[1], 0);
  EXPECT_LT(run.context->Flag[1], 60000);
  EXPECT_EQ(run.context->Flag[2], 0);
  EXPECT_EQ(run.context->Flag[3], 0);
  EXPECT_EQ(run.context->Flag[4], 0);
  EXPECT_EQ(run.context->Flag[5], 0);
  // Only TimerStart("3") stored a start tick; the call with two arguments left timer 4 at zero.
  EXPECT_NE(core::systemRecord.scriptTimers[3], 0);
  EXPECT_EQ(core::systemRecord.scriptTimers[4], 0);
  ClearTimers();
}

TEST(Timers, GetCountsFromTheStartTick) {
  ClearTimers();
  // Sets a start tick 5000 ms in the past, so TimerGet must give at least 5000; the upper bound of
  // 65000 leaves a minute for the run.
  core::systemRecord.scriptTimers[7] = static_cast<int32_t>(platform::TimeGetTime() - 5000);
  ScriptRun run;
  CommandResultPtr result = TimerGetCommand(*run.context, HandMadeArguments().Int(7).Get());
  ASSERT_NE(result, nullptr);
  EXPECT_GE(result->value, 5000);
  EXPECT_LT(result->value, 65000);
  ClearTimers();
}

// These would wait for minutes if the timer were taken as started or the request ignored; they end at once
// (or after one 100 ms step).
TEST(Timers, TimerWaitReturnsForUnstartedTimersAndOnRequests) {
  ClearTimers();
  ScriptRun run;
  // A timer never started and one outside 0-15 both return at once, although 600000 ms is asked
  // for.
  EXPECT_EQ(TimerWaitCommand(*run.context, HandMadeArguments().Int(3).Int(600000).Get()), nullptr);
  EXPECT_EQ(TimerWaitCommand(*run.context, HandMadeArguments().Int(20).Int(600000).Get()), nullptr);
  core::systemRecord.scriptTimers[3] = static_cast<int32_t>(platform::TimeGetTime());
  EXPECT_EQ(TimerWaitCommand(*run.context, HandMadeArguments().Int(3).Get()), nullptr);  // one argument
  EXPECT_EQ(TimerWaitCommand(*run.context, HandMadeArguments().Int(3).Int(-5).Get()), nullptr);
  // Each request alone ends a 600000 ms wait. It is cleared again at once so that the next request
  // and later tests start from a quiet record.
  for (std::atomic<uint8_t>* request : {&core::systemRecord.loadRequest, &core::systemRecord.restartRequest,
                                        &core::systemRecord.quitRequested, &core::systemRecord.frameWindowClosed}) {
    request->store(1);
    EXPECT_EQ(TimerWaitCommand(*run.context, HandMadeArguments().Int(3).Int(600000).Get()), nullptr);
    request->store(0);
  }
  ClearTimers();
}

TEST(Wait, EndsOnRequests) {
  ScriptRun run;
  // Wait ends on the same four requests as TimerWait.
  for (std::atomic<uint8_t>* request : {&core::systemRecord.loadRequest, &core::systemRecord.restartRequest,
                                        &core::systemRecord.quitRequested, &core::systemRecord.frameWindowClosed}) {
    request->store(1);
    EXPECT_EQ(WaitCommand(*run.context, HandMadeArguments().Int(600000).Get()), nullptr);
    request->store(0);
  }
}

// ms is the wait asked for, frameSkipMode the mode of the frame pushed for the wait, and
// pressTaken whether the pending presses must be gone afterwards.
struct WaitInputCase {
  int32_t ms;
  int32_t frameSkipMode;
  bool pressTaken;
};

// A decide press made before the wait: in a skippable frame it ends the wait; afterwards it is taken as seen
// unless nothing was waited for or the frame abandons itself while skipping.
TEST(Wait, TakesThePressesMadeDuringTheWait) {
  // With 0 and -3 ms nothing is waited for, so the presses stay. The 600000 ms case can end only
  // because the pending decide press ends the wait in frame mode 1. The 20 ms case waits its time
  // out in mode 0 and still takes the presses.
  const WaitInputCase cases[] = {{0, 1, false}, {-3, 1, false}, {600000, 1, true}, {20, 0, true}};
  for (const WaitInputCase& c : cases) {
    InputCounter& decide = GameInputCounter(PlayerInput::Decide);
    InputCounter& left = GameInputCounter(PlayerInput::Left);
    InputCounter& right = GameInputCounter(PlayerInput::Right);
    // Counts set ahead of what has been seen make pending presses: one for decide and right, two
    // for left.
    decide.count = decide.seen + 1;
    left.count = left.seen + 2;
    right.count = right.seen + 1;
    ScriptRun run;
    ScriptFrame* frame = run.context->PushFrame();
    frame->frameSkipMode = c.frameSkipMode;
    (void)WaitCommand(*run.context, HandMadeArguments().Int(c.ms).Get());
    EXPECT_EQ(!decide.HasNewPress(), c.pressTaken) << c.ms << " " << c.frameSkipMode;
    EXPECT_EQ(!left.HasNewPress(), c.pressTaken) << c.ms << " " << c.frameSkipMode;
    EXPECT_EQ(!right.HasNewPress(), c.pressTaken) << c.ms << " " << c.frameSkipMode;
    // Takes any presses still pending, so the next case starts without them.
    decide.TakePress();
    left.TakePress();
    right.TakePress();
  }
}

TEST(Wait, AFrameThatAbandonsItselfWhileSkippingKeepsThePresses) {
  InputCounter& decide = GameInputCounter(PlayerInput::Decide);
  // With skipping on and the frame in mode 2, the frame abandons itself during the wait. The
  // decide press must survive that; skipMode is reset afterwards because it is shared.
  core::systemRecord.skipMode = 1;
  decide.count = decide.seen + 1;
  ScriptRun run;
  ScriptFrame* frame = run.context->PushFrame();
  frame->frameSkipMode = 2;
  (void)WaitCommand(*run.context, HandMadeArguments().Int(600000).Get());
  EXPECT_TRUE(decide.HasNewPress());
  core::systemRecord.skipMode = 0;
  decide.TakePress();
}

TEST(DateCommands, GiveTheFieldsOfTheLocalDate) {
  core::LocalDateTime date;
  date.year = 2004;
  date.month = 7;
  date.day = 21;
  date.hour = 23;
  date.minute = 59;
  date.second = 58;
  date.millisecond = 999;
  date.weekday = 3;
  const struct {
    DateField field;
    int32_t expected;
  } cases[] = {{DateField::Year, 2004},  {DateField::Month, 7},   {DateField::Day, 21},
               {DateField::Hour, 23},    {DateField::Minute, 59}, {DateField::Second, 58},
               {DateField::Millisecond, 999}, {DateField::Week, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(DateFieldValue(c.field, true, date), c.expected);
    // When the clock could not be read, every field gives 0, whatever the date holds.
    EXPECT_EQ(DateFieldValue(c.field, false, date), 0);  // the clock could not be read
  }
}

TEST(DateCommands, ReadTheClockThroughTheInterpreter) {
  ScriptRun run;
  const char* commands[] = {"Year", "Month", "Day", "Hour", "Minute", "Second", "Millisecond", "Week"};
  for (int32_t i = 0; i < 8; ++i) run.AssignCall(ScriptArg::Flag(i), commands[i]);
  run.Run();
  const int32_t* f = run.context->Flag.data();
  // The clock is real, so only ranges can be checked: the second may be 60 for a leap second, and
  // the week runs from 0 to 6.
  EXPECT_GE(f[0], 2000);
  EXPECT_GE(f[1], 1);
  EXPECT_LE(f[1], 12);
  EXPECT_GE(f[2], 1);
  EXPECT_LE(f[2], 31);
  EXPECT_LE(f[3], 23);
  EXPECT_LE(f[4], 59);
  EXPECT_LE(f[5], 60);
  EXPECT_LE(f[6], 999);
  EXPECT_GE(f[7], 0);
  EXPECT_LE(f[7], 6);
}

TEST(PlayTime, CountsFromTheResetAndAddsEarlierRuns) {
  ScriptRun run;
  core::systemRecord.playTimeSeconds = 500;
  // PlayTimeReset clears the seconds from earlier runs and restarts the count, so PlayTime read
  // straight after gives 0.
  run.Call("PlayTimeReset");
  run.AssignCall(ScriptArg::Flag(0), "PlayTime");
  run.Run();
  EXPECT_EQ(run.context->Flag[0], 0);
  EXPECT_EQ(core::systemRecord.playTimeSeconds, 0);

  core::systemRecord.playTimeSeconds = 100;
  // 100 earlier seconds and a start 3500 ms ago give at least 103, the 3.5 s counting as 3 whole
  // seconds; the upper bound leaves a minute for a slow run.
  core::systemRecord.playStartTick = platform::TimeGetTime() - 3500;
  CommandResultPtr result = PlayTimeCommand(*run.context, HandMadeArguments().Get());
  ASSERT_NE(result, nullptr);
  EXPECT_GE(result->value, 103);
  EXPECT_LT(result->value, 163);
  core::systemRecord.playTimeSeconds = 0;
}

}  // namespace
}  // namespace script
