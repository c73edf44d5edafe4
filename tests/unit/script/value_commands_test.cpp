// Random, trigonometry, text length, number texts, FlagReset and NowScriptStateGet run through the
// interpreter, with results read back from the variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assignment_fixture.h"
#include "core/random.h"
#include "core/system_record.h"

namespace script {
namespace {

using scmdtest::ScriptRun;

// The draws of the shared generator after seeding it, reduced the way Random(n) reduces them.
std::vector<int32_t> ExpectedRandom(uint32_t seed, int32_t n, int count) {
  // Seeding here makes the draws replayed below the same ones the script sees once the test seeds
  // again with this value before Run.
  core::SeedRandom(seed);
  const int32_t size = n + 1;
  // Random(n) picks from n + 1 values and rejects draws at or above the largest multiple of that
  // size, so every remainder is equally likely. For n = 5: size 6, and 32767 % 6 = 1, so the limit
  // is 32766 and draws 32766 and 32767 are dropped.
  const int32_t limit = 32767 - 32767 % size;
  std::vector<int32_t> values;
  while (static_cast<int>(values.size()) < count) {
    // A rejected draw is still consumed, so the loop can take more than count draws, just as the
    // command does.
    const int32_t draw = core::Random15();
    if (draw < limit) values.push_back(draw % size);
  }
  return values;
}

TEST(RandomCommand, FollowsTheSharedGeneratorForAFixedSeed) {
  struct Case {
    uint32_t seed;
    int32_t n;
  };
  // n = 32766 gives size 32767 and limit 32767, the widest size the single-draw reduction above
  // still covers.
  for (const Case c : {Case{1, 5}, Case{42, 99}, Case{123456789, 1}, Case{7, 32766}}) {
    const std::vector<int32_t> expected = ExpectedRandom(c.seed, c.n, 12);
    ScriptRun run;
    // Each call writes its own flag, so Flag[i] holds the i-th result in call order.
    for (int32_t i = 0; i < 12; ++i) run.AssignCall(ScriptArg::Flag(i), "Random", std::to_string(c.n));
    // ExpectedRandom has already advanced the generator, so it must be seeded again before Run for
    // the script to replay the same sequence.
    core::SeedRandom(c.seed);
    run.Run();
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(run.context->Flag[i], expected[static_cast<size_t>(i)]) << c.seed << " " << i;
  }
}

TEST(RandomCommand, ArgumentFormsGiveTheirRanges) {
  // Only ranges are checked here, so the seed just keeps the run repeatable.
  core::SeedRandom(99);
  ScriptRun run;
  for (int32_t i = 0; i < 200; ++i) {
    run.AssignCall(ScriptArg::Flag(i), "Random", "5");
    run.AssignCall(ScriptArg::Flag(1000 + i), "Random", "1 6");
    run.AssignCall(ScriptArg::Flag(2000 + i), "Random");
    run.AssignCall(ScriptArg::Flag(3000 + i), "Random", "-1");       // empty range: size 1
    // Size 100000 is wider than one draw, so each call takes two; the pair form gives a + 1 up to
    // b + 1, here 2 to 100001.
    run.AssignCall(ScriptArg::Flag(4000 + i), "Random", "1 100000");  // two draws
  }
  run.context->Flag[5000] = 77;
  // Three arguments give no value, and unlike sin or cos with the wrong count below, an integer
  // target is set to 0 rather than kept.
  run.AssignCall(ScriptArg::Flag(5000), "Random", "1 2 3");  // no value: an integer target gets 0
  run.Run();
  for (int32_t i = 0; i < 200; ++i) {
    EXPECT_GE(run.context->Flag[i], 0);
    EXPECT_LE(run.context->Flag[i], 5);
    EXPECT_GE(run.context->Flag[1000 + i], 2);
    EXPECT_LE(run.context->Flag[1000 + i], 7);
    EXPECT_GE(run.context->Flag[2000 + i], 0);
    EXPECT_LE(run.context->Flag[2000 + i], 32767);
    EXPECT_EQ(run.context->Flag[3000 + i], 0);
    EXPECT_GE(run.context->Flag[4000 + i], 2);
    EXPECT_LE(run.context->Flag[4000 + i], 100001);
  }
  EXPECT_EQ(run.context->Flag[5000], 0);
}

struct ValueCase {
  const char* command;
  const char* arguments;
  int32_t expected;  // Flag[0] after (77 before)
};

TEST(ValueCommands, GiveTheirIntegers) {
  const ValueCase cases[] = {
      {"sin", "30", 500},   {"sin", "-30", -499}, {"cos", "180", -999}, {"tan", "45", 1000},
      {"sin", "F5", 500},   // Flag[5] is 30
      {"sin", "", 77},      {"cos", "1 2", 77},   // no result unless exactly one argument: the target keeps its value
      {"StringLength", "\"abcd\"", 4},
      {"StringLength", "\"\x82\xa0\x82\xa2\"", 4},  // two double-byte characters
      {"StringLength", "", 0},
      {"StringLength", "S9", 0},  // an element never assigned is the empty text
      {"StringLength", "T", 0},   // a named string never assigned has no text
      {"StringLength", "S2", 3},  // String[2] is "xyz"
  };
  for (const ValueCase& c : cases) {
    ScriptRun run;
    // 77 tells a command that left the target alone apart from one that wrote 0.
    run.context->Flag[0] = 77;
    run.context->Flag[5] = 30;
    run.context->String.Set(2, "xyz");
    run.AssignCall(ScriptArg::Flag(0), c.command, c.arguments);
    run.Run();
    EXPECT_EQ(run.context->Flag[0], c.expected) << c.command << "(" << c.arguments << ")";
  }
}

TEST(ValueCommands, NumberToStringGivesDecimalText) {
  struct Case {
    const char* arguments;
    const char* expected;  // String[1] after ("keep" before)
  };
  const Case cases[] = {{"-12", "-12"}, {"0", "0"}, {"2147483647", "2147483647"}, {"-2147483648", "-2147483648"},
                        {"F3", "33"},   {"", "keep"}};
  for (const Case& c : cases) {
    ScriptRun run;
    run.context->String.Set(1, "keep");
    run.context->Flag[3] = 33;
    run.AssignCall(ScriptArg::String(1), "NumberToString", c.arguments);
    run.Run();
    EXPECT_EQ(run.context->String.Get(1), c.expected) << c.arguments;
  }
}

TEST(ValueCommands, FlagResetClearsEveryFlagButNotTheGlobalOnes) {
  ScriptRun run;
  run.context->Flag[0] = 1;
  // Both ends of the flags written here are checked, not just index 0.
  run.context->Flag[65535] = 2;
  run.context->String.Set(4, "stays");
  // Global flags live in the shared system record rather than the script context, so FlagReset
  // must leave this 5 in place.
  core::systemRecord.globalFlags[4] = 5;
  run.Call("FlagReset");
  run.Run();
  EXPECT_EQ(run.context->Flag[0], 0);
  EXPECT_EQ(run.context->Flag[65535], 0);
  EXPECT_EQ(run.context->String.Get(4), "stays");
  EXPECT_EQ(core::systemRecord.globalFlags[4], 5);
}

TEST(ValueCommands, NowScriptStateGetGivesTheMenuScriptOrigin) {
  for (int32_t origin : {0, 1}) {
    ScriptRun run;
    core::systemRecord.menuScriptOrigin = origin;
    run.context->Flag[0] = 77;
    run.AssignCall(ScriptArg::Flag(0), "NowScriptStateGet");
    run.Run();
    EXPECT_EQ(run.context->Flag[0], origin);
  }
  // systemRecord is shared by every test, so the origin is put back to 0 for the ones that follow.
  core::systemRecord.menuScriptOrigin = 0;
}

}  // namespace
}  // namespace script
