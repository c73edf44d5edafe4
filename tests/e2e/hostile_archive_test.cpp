// The real program on a damaged or hostile "data01.mvc" whose index records all point at one long name,
// under a memory ceiling: it starts, says what it says for a game whose archive holds no usable entry, and
// ends with "System.dat" written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/game_run.h"

namespace {

using testsupport::GameRunOptions;
using testsupport::RunGame;
using testsupport::TempFolder;

constexpr size_t DefaultSystemDataSize = 120869;

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// An archive of fileSize bytes: a valid header, then a run of letters without a zero byte, then an index
// of recordCount records whose names start in the run (shifted by `step` bytes each) and reach to its end.
std::vector<uint8_t> ArchiveOfNamesOverOneRun(uint32_t fileSize, uint32_t recordCount, uint32_t step) {
  const uint32_t indexOffset = fileSize - 20 * recordCount;
  const uint32_t runLength = indexOffset - 24;
  std::vector<uint8_t> bytes(fileSize, 'A');
  std::fill(bytes.begin(), bytes.begin() + 16, 0);
  PutU32(bytes, 16, indexOffset);
  PutU32(bytes, 20, 20 * recordCount);
  for (uint32_t i = 0; i < recordCount; ++i) {
    const size_t at = indexOffset + 20 * size_t{i};
    const uint32_t shift = (i * step) % runLength;
    PutU32(bytes, at, 24 + shift);
    PutU32(bytes, at + 4, runLength - shift);
    PutU32(bytes, at + 8, 24);
    PutU32(bytes, at + 12, 1);
    PutU32(bytes, at + 16, 0);
  }
  return bytes;
}

TEST(HostileArchive, RecordsOverOneLongNameStartAndEndUnderAMemoryCeiling) {
  // Copied name by name, 20,000 names of about 640 KB would take 13 GB; the ceiling leaves room for the
  // program itself (and its sanitizers) and for the archive's index and names held once.
  constexpr int ceilingMb = 512;
  struct Case {
    const char* what;
    uint32_t step;
  };
  const Case cases[] = {{"every name the same", 0}, {"each name one byte shorter", 1}};
  for (const Case& c : cases) {
    TempFolder game;
    const std::vector<uint8_t> archive = ArchiveOfNamesOverOneRun(1 << 20, 20000, c.step);
    game.Write("data01.mvc", archive);
    GameRunOptions options;
    options.memoryLimitMb = ceilingMb;
    const auto run = RunGame(game.path(), options);
    ASSERT_FALSE(run.overMemoryLimit) << c.what << ": peak " << run.peakMemoryKb / 1024 << " MB\n" << run.errorOutput;
    ASSERT_FALSE(run.timedOut) << c.what << "\n" << run.errorOutput;
    EXPECT_EQ(run.exitCode, 0) << c.what << "\n" << run.errorOutput;
    // No entry is called "system.mvg" or "start.mvs": both are looked for on disk, where they are missing
    // too, and the player is told so; then the game ends as one without a start script does.
    const std::vector<std::string> boxes = run.Boxes();
    ASSERT_EQ(boxes.size(), 2u) << c.what << "\n" << run.errorOutput;
    EXPECT_EQ(boxes[0].rfind("File Access Error | filename:system.mvg\\nerrorcode:2\\n", 0), 0u) << boxes[0];
    EXPECT_EQ(boxes[1].rfind("File Access Error | filename:start.mvs\\nerrorcode:2\\n", 0), 0u) << boxes[1];
    EXPECT_EQ(game.Read("System.dat").size(), DefaultSystemDataSize) << c.what;
    EXPECT_LT(run.peakMemoryKb, int64_t{ceilingMb} * 1024 / 2) << c.what << ": well under the ceiling";
  }
}

}  // namespace
