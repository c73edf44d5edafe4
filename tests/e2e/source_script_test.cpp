// Scripts given as source text: compiled at load, run, and their results kept in "System.dat".
#include <gtest/gtest.h>

#include "support/game_run.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::ReadU32;
using testsupport::RunGame;
using testsupport::TempFolder;

// The text of GlobalString[index] from "System.dat": its index entry points at the stored bytes.
std::string GlobalString(const std::vector<uint8_t>& system, int index) {
  // The 32-bit word at offset 80 gives where the string index begins. Each entry is 8 bytes, an
  // offset then a length, so GlobalString[2] reads its words at indexOffset + 16 and + 20.
  uint32_t indexOffset = ReadU32(system, 80);
  uint32_t offset = ReadU32(system, indexOffset + 8 * size_t(index));
  uint32_t length = ReadU32(system, indexOffset + 8 * size_t(index) + 4);
  // The stored length counts 2 trailing bytes that are dropped: "abcdab" is stored with length 8.
  // A length under 2 or bytes past the file's end give an empty string.
  if (length < 2 || size_t(offset) + length > system.size()) return "";
  return std::string(reinterpret_cast<const char*>(system.data() + offset), length - 2);
}

TEST(SourceScript, ComputesValuesThatReachSystemData) {
  TempFolder game;
  game.Write("start.mvs",
             "// arithmetic, precedence and wrapping\r\n"
             "GlobalFlag[1] = 2 + 3 * 4\r\n"
             "GlobalFlag[2] = (2 + 3) * 4 - -6\r\n"
             "GlobalFlag[3] = 2147483647 + 1\r\n"
             "GlobalFlag[4] = 17 % 5 + 9 / 2\r\n"
             "GlobalFlag[5] = 3 < 4\r\n"
             "String[1] = \"ab\"\r\n"
             "GlobalString[2] = String[1] + \"cd\" + String[1]\r\n"
             "if(GlobalFlag[1] = 14) {\r\n"
             "  GlobalFlag[6] = 1\r\n"
             "} else {\r\n"
             "  GlobalFlag[6] = 2\r\n"
             "}\r\n"
             "Flag[1] = 0\r\n"
             "again:\r\n"
             "Flag[1] = Flag[1] + 1\r\n"
             "if(Flag[1] < 5) { ScriptJump(again) }\r\n"
             "GlobalFlag[7] = Flag[1]\r\n"
             "ScriptCall(\"sub.mvs\")\r\n");
  game.Write("sub.mvs", "GlobalFlag[8] = GlobalFlag[7] * 100\r\n");

  auto run = RunGame(game.path());
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  std::vector<uint8_t> system = game.Read("System.dat");
  // 2 + 3 * 4 gives 14 and (2 + 3) * 4 - -6 gives 26, so multiplication binds tighter and unary
  // minus works inside a subtraction.
  EXPECT_EQ(GlobalFlagIn(system, 1), 14);
  EXPECT_EQ(GlobalFlagIn(system, 2), 26);
  // 2147483647 + 1 wraps to INT32_MIN instead of saturating or failing.
  EXPECT_EQ(GlobalFlagIn(system, 3), INT32_MIN);
  // 17 % 5 is 2 and 9 / 2 truncates to 4, giving 6.
  EXPECT_EQ(GlobalFlagIn(system, 4), 6);
  EXPECT_EQ(GlobalFlagIn(system, 5), 1);
  EXPECT_EQ(GlobalString(system, 2), "abcdab");
  EXPECT_EQ(GlobalFlagIn(system, 6), 1);
  // The jump loop raises Flag[1] from 1 until the test Flag[1] < 5 fails at 5.
  EXPECT_EQ(GlobalFlagIn(system, 7), 5);
  // sub.mvs reads GlobalFlag[7] as 5 and stores 500, so a called script sees the caller's globals.
  EXPECT_EQ(GlobalFlagIn(system, 8), 500);
}

TEST(SourceScript, AFailedSourceCheckShowsItsBoxAndRunsNothing) {
  TempFolder game;
  game.Write("start.mvs", "GlobalFlag[1] = (1 + 2\r\n");
  auto run = RunGame(game.path());
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_TRUE(run.HasBoxStartingWith("Morv Compiler Error | Parenthesis Symmetry Error（括弧()対応エラー）"))
      << run.errorOutput;
  // The unbalanced parenthesis stops the whole script before any line runs, so flag 1 stays 0
  // while the exit code is still 0.
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 1), 0);
}

TEST(SourceScript, HostileSourceNeverCrashesOrHangs) {
  const std::vector<std::string> hostile = {
      std::string(2000, '('), std::string(5000, '{') + std::string(5000, '}'),
      "\"never closed", "Flag[Flag[Flag[Flag[", std::string("\x81", 1), "if(", "}}}} else {{",
      "GlobalFlag[1] = 1 / 0 + -2147483648 / -1", std::string(100000, 'x'),
  };
  for (const std::string& text : hostile) {
    TempFolder game;
    game.Write("start.mvs", text);
    // Each text gets a fresh folder; the 60 s timeout makes a hang show as timedOut instead of
    // stalling the suite.
    auto run = RunGame(game.path(), {.timeoutMs = 60000});
    EXPECT_FALSE(run.timedOut) << text.substr(0, 40);
    // Exit code 0 is required for each text, and the first 40 characters name the one that failed.
    EXPECT_EQ(run.exitCode, 0) << text.substr(0, 40) << run.errorOutput.substr(0, 400);
  }
}

}  // namespace
