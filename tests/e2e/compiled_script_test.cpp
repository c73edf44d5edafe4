// A hand-made compiled script runs from the game's archive or from the folder, and its read marks reach
// "Already.dat".
#include <gtest/gtest.h>

#include "support/archive_writer.h"
#include "support/game_run.h"
#include "support/script_writer.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::ReadU32;
using testsupport::RunGame;
using testsupport::TempFolder;

// One block of "Already.dat": the script's name and its mark bytes, which the first test expects
// to hold one byte per instruction, 1 where it ran.
struct SeenBlock {
  std::string name;
  std::vector<uint8_t> marks;
};

// The blocks of an "Already.dat" image, read by hand from its layout: magic, block count, index offset,
// then 16-byte index entries {name offset, name length, data length, data offset}.
std::vector<SeenBlock> ReadSeenBlocks(const std::vector<uint8_t>& file) {
  std::vector<SeenBlock> blocks;
  // A file shorter than the 20-byte header, or without the 11-byte magic, gives no blocks at all.
  if (file.size() < 20 || std::string(file.begin(), file.begin() + 11) != "MVALREADY01") return blocks;
  uint32_t count = ReadU32(file, 12);
  uint32_t index = ReadU32(file, 16);
  for (uint32_t i = 0; i < count; ++i) {
    size_t entry = size_t(index) + size_t(i) * 16;
    uint32_t nameOffset = ReadU32(file, entry);
    uint32_t size = ReadU32(file, entry + 8);
    uint32_t dataOffset = ReadU32(file, entry + 12);
    // The offsets are widened to size_t before adding, so a data range past the file's end stops
    // the walk instead of wrapping round; the blocks read so far are kept.
    if (nameOffset >= file.size() || size_t(dataOffset) + size > file.size()) break;
    SeenBlock block;
    // The name is taken as a zero-terminated string starting at nameOffset.
    block.name = reinterpret_cast<const char*>(file.data() + nameOffset);
    block.marks.assign(file.begin() + dataOffset, file.begin() + dataOffset + size);
    blocks.push_back(block);
  }
  return blocks;
}

// GlobalFlag[1] = 5; ScriptJump(skip); GlobalFlag[2] = 6; skip: GlobalFlag[3] = 7
struct JumpScript {
  ScriptWriter code;
  // Instruction indices that must run, and so must be marked 1 in the script's block.
  std::vector<int32_t> executedHeads;
  JumpScript() {
    // An assignment is the target as an instruction of its own, then "=" with the expression.
    auto assignGlobal = [&](int32_t index, int32_t value, bool executed) {
      // Each index is CodeCount before its instruction is emitted, so the first assignment gives 0
      // for its target and 1 for its "=" call.
      const int32_t target = code.CodeCount();
      code.Target(ScriptArg::GlobalFlag(index));
      const int32_t call = code.CodeCount();
      code.Call("=", {ScriptArg::Int(value)});
      // The skipped assignment is still emitted, so the jump has instructions to pass over, but
      // they stay unmarked.
      if (!executed) return;
      executedHeads.push_back(target);
      executedHeads.push_back(call);
    };
    assignGlobal(1, 5, true);
    // The jump itself runs, and it takes index 2.
    executedHeads.push_back(code.CodeCount());
    code.Call("ScriptJump", {ScriptArg::Label("skip")});
    assignGlobal(2, 6, false);
    // The index where the label stands; if the label adds no instruction, the next target records
    // the same index again, and the second mark is harmless.
    executedHeads.push_back(code.CodeCount());
    code.Label("skip");
    assignGlobal(3, 7, true);
  }
};

TEST(CompiledScript, RunsFromTheArchiveAndLeavesItsReadMarks) {
  JumpScript script;
  std::vector<uint8_t> image = script.code.Image();
  TempFolder game;
  ASSERT_TRUE(WriteArchive((game.path() / "data01.mvc").string(), {{"start.mvs", image}}));

  auto run = RunGame(game.path());
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 1), 5);
  // The jump passes over the assignment of flag 2, so it keeps 0.
  EXPECT_EQ(GlobalFlagIn(system, 2), 0) << "jumped over";
  EXPECT_EQ(GlobalFlagIn(system, 3), 7);

  std::vector<SeenBlock> blocks = ReadSeenBlocks(game.Read("Already.dat"));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].name, "start.mvs");
  std::vector<uint8_t> expected(script.code.CodeCount(), 0);
  // Every instruction starts unmarked, and only the recorded heads become 1, so an extra or
  // missing read mark fails the comparison.
  for (int32_t head : script.executedHeads) expected[head] = 1;
  EXPECT_EQ(blocks[0].marks, expected);
}

TEST(CompiledScript, RunsLooseInTheFolderUnderAnotherLetterCase) {
  JumpScript script;
  TempFolder game;
  // The upper-case name passes only if the script is found regardless of letter case.
  game.Write("START.MVS", script.code.Image());
  auto run = RunGame(game.path());
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 3), 7);
}

TEST(CompiledScript, AMissingCalledScriptIsReportedAndTheGameGoesOnAfterIgnore) {
  ScriptWriter code;
  code.Call("ScriptCall", {ScriptArg::Text("nothere.mvs")});
  code.Assign(ScriptArg::GlobalFlag(8), {ScriptArg::Int(3)});
  TempFolder game;
  game.Write("start.mvs", code.Image());
  auto run = RunGame(game.path());
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  bool reported = false;
  // Only boxes that start with the error text for that file and end in " | Ignore" count; size > 8
  // keeps the 9-character substr in range.
  for (const std::string& box : run.Boxes())
    if (box.rfind("File Access Error | filename:nothere.mvs\\nerrorcode:2\\n\\nerrorcomment:", 0) == 0 &&
        box.size() > 8 && box.substr(box.size() - 9) == " | Ignore")
      reported = true;
  EXPECT_TRUE(reported) << run.errorOutput;
  // The assignment after the failed call still runs, so flag 8 reaches System.dat.
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 8), 3);
}

TEST(CompiledScript, HostileImagesNeverCrashTheProgram) {
  JumpScript script;
  std::vector<uint8_t> good = script.code.Image();
  std::vector<std::vector<uint8_t>> hostile;
  hostile.push_back({'M', 'V', 'S'});
  std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
  hostile.push_back(truncated);
  // Offsets 4 to 44 give 11 images, each with one 32-bit field set to FF FF FF 7F, the largest
  // signed 32-bit value read little-endian.
  for (size_t offset = 4; offset + 4 <= 48; offset += 4) {
    std::vector<uint8_t> broken = good;
    broken[offset] = 0xFF;
    broken[offset + 1] = 0xFF;
    broken[offset + 2] = 0xFF;
    broken[offset + 3] = 0x7F;
    hostile.push_back(broken);
  }
  for (const auto& image : hostile) {
    TempFolder game;
    ASSERT_TRUE(WriteArchive((game.path() / "data01.mvc").string(), {{"start.mvs", image}}));
    auto run = RunGame(game.path());
    // Every damaged image must still let the run finish within its time limit, with exit code 0.
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  }
}

}  // namespace
