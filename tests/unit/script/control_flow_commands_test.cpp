// Blocks, conditions, returns and label jumps run through the interpreter.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "assignment_fixture.h"
#include "core/system_record.h"

namespace script {
namespace {

using scmdtest::ScriptRun;

// Appends "{ Flag[flag] = 1 }": the "{" gets the position of its "}" (or of the "{" after "}" "else"),
// the "}" that of its "{".
void Block(ScriptRun& run, int32_t flag) {
  // Open and Close must pair up, because the "{" is given the position of its matching "}" and a
  // false condition uses it to skip the block.
  run.code.Open();
  run.Assign(ScriptArg::Flag(flag), "1");
  run.code.Close();
}

// command(argument) { Flag[1] = 1 } [else { Flag[2] = 1 }] Flag[3] = 1
void ConditionWithBlocks(ScriptRun& run, const char* command, const std::string& argument, bool withElse) {
  // The condition command is placed directly before the block's "{"; an empty argument string
  // gives the command no argument at all.
  run.Call(command, argument);
  Block(run, 1);
  if (withElse) {
    // Else sits between the two blocks, so the first "{" is linked to the "{" of the else block
    // rather than to its own "}".
    run.code.Else();
    Block(run, 2);
  }
  // Runs after the blocks in every case, so it shows that execution carries on past whichever
  // block ran.
  run.Assign(ScriptArg::Flag(3), "1");
}

struct ConditionCase {
  const char* command;
  const char* argument;
  bool withElse;
  int32_t first;   // Flag[1] after: the first block ran
  int32_t second;  // Flag[2] after: the else block ran
};

TEST(Conditions, RunOneBlockAndGoOnAfterThem) {
  // For example, {"if", "0", true, 0, 1}: condition 0 skips the first block and runs the else
  // block, so Flag[1] = 0 and Flag[2] = 1. "If" is accepted like "if", and any nonzero value such
  // as -5 counts as true.
  const ConditionCase cases[] = {
      {"if", "0", true, 0, 1},      {"if", "1", true, 1, 0},   {"If", "0", true, 0, 1},
      {"If", "-5", true, 1, 0},     {"if", "0", false, 0, 0},  {"if", "7", false, 1, 0},
      {"if", "F9", true, 0, 1},     // Flag[9] is 0
      {"if", "", true, 1, 0},       // no argument: nothing is skipped
      {"if", "Flag", true, 0, 1},   // a table without index reads 0
  };
  for (const ConditionCase& c : cases) {
    // A new ScriptRun for each row, so every flag starts at 0.
    ScriptRun run;
    ConditionWithBlocks(run, c.command, c.argument, c.withElse);
    run.Run();
    EXPECT_EQ(run.context->Flag[1], c.first) << c.command << "(" << c.argument << ") else " << c.withElse;
    EXPECT_EQ(run.context->Flag[2], c.second) << c.command << "(" << c.argument << ") else " << c.withElse;
    // Flag[3] is expected to be 1 in every row.
    EXPECT_EQ(run.context->Flag[3], 1) << c.command << "(" << c.argument << ") else " << c.withElse;
  }
}

// A condition only skips a block that starts with "{"; a plain instruction after it is not
// affected.
TEST(Conditions, WithoutABlockTheNextInstructionRunsAnyway) {
  ScriptRun run;
  run.Call("if", "0");
  run.Assign(ScriptArg::Flag(1), "1");
  run.Run();
  EXPECT_EQ(run.context->Flag[1], 1);
}

// The outer condition is false, so the whole outer block is skipped, including the inner true
// condition and its block; only Flag[3] is set.
TEST(Conditions, NestedBlocksSkipAsAWhole) {
  // if(0) { if(1) { Flag[1] = 1 } Flag[2] = 1 } Flag[3] = 1
  ScriptRun run;
  run.Call("if", "0");
  run.code.Open();
  run.Call("if", "1");
  Block(run, 1);
  run.Assign(ScriptArg::Flag(2), "1");
  run.code.Close();
  run.Assign(ScriptArg::Flag(3), "1");
  run.Run();
  EXPECT_EQ(run.context->Flag[1], 0);
  EXPECT_EQ(run.context->Flag[2], 0);
  EXPECT_EQ(run.context->Flag[3], 1);
}

TEST(Conditions, ABraceTargetOutsideTheCodeEndsTheFrame) {
  ScriptRun run;
  run.Call("if", "0");
  // The brace records are built by hand so that their target positions can be set directly instead
  // of through Open and Close.
  const int32_t open = run.code.Record(ScriptArg::Label("{"));
  const int32_t close = run.code.Record(ScriptArg::Label("}"));
  // The "{" points to position 100000, far past the end of the code, so the false condition ends
  // the frame without running anything after it. Run still reports success.
  run.code.SetKeywordValue(open, 100000).SetKeywordValue(close, 1);
  run.code.Word(open);
  run.Assign(ScriptArg::Flag(1), "1");
  run.code.Word(close);
  run.Assign(ScriptArg::Flag(2), "1");
  EXPECT_TRUE(run.Run());
  EXPECT_EQ(run.context->Flag[1], 0);
  EXPECT_EQ(run.context->Flag[2], 0);
}

struct TteCase {
  uint32_t registerBefore;
  const char* argument;
  bool blockRuns;
  uint32_t registerAfter;
};

TEST(Tte, RunsItsBlockOnlyForAShortEnoughTimedWait) {
  // The block runs only when the register is nonzero and below the limit (400 and 999 against
  // 1000), and the register is then cleared to 0. Equal, larger or zero values leave both the
  // block and the register untouched. With "-1" the unsigned limit is 4294967295, so 5 is below
  // it.
  const TteCase cases[] = {
      {400, "1000", true, 0},    {1200, "1000", false, 1200}, {0, "1000", false, 0},
      {1000, "1000", false, 1000}, {999, "1000", true, 0},
      {5, "-1", true, 0},        // the limit compares unsigned
      {5, "0", false, 5},
      {400, "", true, 400},      // no argument: nothing happens, the block runs
  };
  for (const TteCase& c : cases) {
    ScriptRun run;
    // tteRegister is global state shared by all tests, so each row sets it first and the test
    // resets it at the end.
    core::systemRecord.tteRegister = c.registerBefore;
    ConditionWithBlocks(run, "TTE", c.argument, false);
    run.Run();
    EXPECT_EQ(run.context->Flag[1] == 1, c.blockRuns) << c.registerBefore << " " << c.argument;
    EXPECT_EQ(core::systemRecord.tteRegister.load(), c.registerAfter) << c.registerBefore << " " << c.argument;
  }
  core::systemRecord.tteRegister = 0;
}

// The first TTE runs its block and clears the register to 0, so the second TTE sees 0 and skips
// its block.
TEST(Tte, ASecondTteAfterARunBlockSkipsItsBlock) {
  ScriptRun run;
  core::systemRecord.tteRegister = 400;
  ConditionWithBlocks(run, "TTE", "1000", false);
  run.Call("TTE", "1000");
  Block(run, 5);
  run.Run();
  EXPECT_EQ(run.context->Flag[1], 1);
  EXPECT_EQ(run.context->Flag[5], 0);
  EXPECT_EQ(core::systemRecord.tteRegister.load(), 0u);
}

struct ReturnCase {
  bool pendingTarget;
  const char* argument;
  int32_t target;  // Flag[3] after (99 before)
};

TEST(Return, EndsTheFrameAndGivesItsValueToTheFramesOwnTarget) {
  // "F8" reads Flag[8], which is set to 8 below. Both an empty argument and "1 2" store 0. Without
  // a pending target, Flag[3] keeps its 99.
  const ReturnCase cases[] = {
      {true, "5", 5}, {true, "F8", 8}, {true, "", 0}, {true, "1 2", 0}, {false, "5", 99},
  };
  for (const ReturnCase& c : cases) {
    ScriptRun run;
    run.context->Flag[3] = 99;
    run.context->Flag[8] = 8;
    // The target is recorded in the frame before Return runs, and Return writes its value there.
    if (c.pendingTarget) run.code.Target(ScriptArg::Flag(3));
    run.Call("Return", c.argument);
    run.Assign(ScriptArg::Flag(4), "1");
    run.Run();
    EXPECT_EQ(run.context->Flag[3], c.target) << c.pendingTarget << " " << c.argument;
    // Return ends the frame, so the assignment after it never runs.
    EXPECT_EQ(run.context->Flag[4], 0) << "instructions after Return ran";
  }
}

TEST(ScriptJumpToLabel, ContinuesAtTheLabel) {
  // ScriptJump(skip) Flag[1] = 1 skip: Flag[2] = 1
  ScriptRun run;
  run.code.Call("ScriptJump", {ScriptArg::Label("skip")});
  run.Assign(ScriptArg::Flag(1), "1");
  run.code.Label("skip");
  run.Assign(ScriptArg::Flag(2), "1");
  run.Run();
  EXPECT_EQ(run.context->Flag[1], 0);
  EXPECT_EQ(run.context->Flag[2], 1);
}

// Trace: Flag[1] becomes 1, then 2, and both are below 3, so the code jumps back to top. At 3 the
// test fails, the block is skipped, and Flag[2] = 3.
TEST(ScriptJumpToLabel, LoopsBackward) {
  // top: Flag[1] = Flag[1] + 1  if(Flag[1] < 3) { ScriptJump(top) }  Flag[2] = Flag[1]
  ScriptRun run;
  run.code.Label("top");
  run.Assign(ScriptArg::Flag(1), "F1 + 1");
  // The condition is stored in a record of Local(0). The assignment on the next line fills it, and
  // "if" reads it on each pass.
  const ScriptArg condition = ScriptArg::Record(run.code.Record(ScriptArg::Local(0)));
  run.Assign(condition, "F1 < 3");
  run.code.Call("if", {condition});
  run.code.Open();
  run.code.Call("ScriptJump", {ScriptArg::Label("top")});
  run.code.Close();
  run.Assign(ScriptArg::Flag(2), "F1");
  run.Run();
  EXPECT_EQ(run.context->Flag[1], 3);
  EXPECT_EQ(run.context->Flag[2], 3);
}

TEST(ScriptJumpToLabel, AnUndefinedLabelGoesOnWithTheNextInstruction) {
  ScriptRun run;
  run.code.Call("ScriptJump", {ScriptArg::Label("missing")});  // a label never placed: -1
  run.Assign(ScriptArg::Flag(1), "1");
  run.Run();
  EXPECT_EQ(run.context->Flag[1], 1);
}

TEST(ScriptJumpToLabel, ATargetPastTheCodeEndsTheFrame) {
  ScriptRun run;
  const int32_t far = run.code.Record(ScriptArg::Label("far"));
  // INT_MAX places the label far past the end of the code, so the jump ends the frame and the
  // following assignment never runs.
  run.code.SetKeywordValue(far, INT_MAX);
  run.code.Call("ScriptJump", {ScriptArg::Record(far)});
  run.Assign(ScriptArg::Flag(1), "1");
  EXPECT_TRUE(run.Run());
  EXPECT_EQ(run.context->Flag[1], 0);
}

// A number is not accepted as a jump or call target. Both commands fail, and execution carries on
// with the next instruction.
TEST(ScriptJumpToLabel, AnIntegerArgumentIsAParameterError) {
  ScriptRun run;
  run.Call("ScriptJump", "5");
  run.Call("ScriptCall", "5");
  run.Assign(ScriptArg::Flag(1), "1");
  run.Run();
  EXPECT_EQ(run.context->Flag[1], 1);
}

}  // namespace
}  // namespace script
