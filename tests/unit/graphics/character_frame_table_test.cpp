// The frame table's split into characters.
#include "graphics/character_frame_table.h"

#include <gtest/gtest.h>

#include "support/image_maker.h"

using graphics::CharacterFrameTable;

namespace {

// Every field is nonzero here, so this record always counts as a frame and never as a separator.
constexpr FrameRecord F = {1, 2, 3, 4, 100, 0, 0, 0};  // a frame
// All fields are zero. Each such record closes the current character, and its own index belongs to
// no character's frames.
constexpr FrameRecord S = {};                          // a separator

struct SplitCase {
  const char* what;
  std::vector<FrameRecord> records;
  std::vector<std::pair<int32_t, int32_t>> characters;  // first record and frame count of each
};

// Each separator closes a character, so two in a row close an empty one that starts at the second.
// Frames after the last separator form one more character, but a separator at the end opens none.
// For {F, S, S, F}: the first F is closed by S as (0, 1), the second S gives (2, 0), and the last
// F gives (3, 1).
const SplitCase splitCases[] = {
    {"empty table", {}, {}},
    {"frame, frame, separator, frame", {F, F, S, F}, {{0, 2}, {3, 1}}},
    {"frame, separator", {F, S}, {{0, 1}}},
    {"two separators end one empty character", {F, S, S, F}, {{0, 1}, {2, 0}, {3, 1}}},
    {"separator alone", {S}, {{0, 0}}},
    {"leading separator", {S, F, F}, {{0, 0}, {1, 2}}},
    {"frames only", {F, F, F}, {{0, 3}}},
    {"record with only a control value is a frame", {{0, 0, 0, 0, 0, 0, 0, 1}, S}, {{0, 1}}},
    {"record with only the reserved field is a frame", {{0, 0, 0, 0, 0, 0, 7, 0}}, {{0, 1}}},
};

class FrameTableSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(FrameTableSplit, IndexesEachCharacter) {
  const SplitCase& c = GetParam();
  CharacterFrameTable table;
  table.Load(FrameTableBytes(c.records));
  EXPECT_EQ(table.RecordCount(), static_cast<int32_t>(c.records.size()));
  ASSERT_EQ(table.CharacterCount(), static_cast<int32_t>(c.characters.size()));
  for (int32_t k = 0; k < table.CharacterCount(); ++k) {
    EXPECT_EQ(table.FirstRecord(k), c.characters[k].first) << "character " << k;
    EXPECT_EQ(table.FrameCount(k), c.characters[k].second) << "character " << k;
  }
  // Indexes outside 0 to CharacterCount() - 1 give -1 for the first record and 0 for the frame
  // count rather than failing.
  EXPECT_EQ(table.FirstRecord(table.CharacterCount()), -1);
  EXPECT_EQ(table.FrameCount(-1), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameTableSplit, testing::ValuesIn(splitCases));

TEST(FrameTable, ReadsEveryFieldAndIgnoresATrailingPartialRecord) {
  std::vector<uint8_t> bytes = FrameTableBytes({{-5, 6, 7, 8, 9, 10, 11, 2}, F, F});
  // The 0xAB tail makes the buffer end in bytes that are not a whole record. RecordCount stays 3,
  // so Load does not read them as one.
  bytes.resize(100, 0xAB);
  CharacterFrameTable table;
  table.Load(bytes);
  ASSERT_EQ(table.RecordCount(), 3);
  const graphics::CharacterFrame& first = table.Records()[0];
  EXPECT_EQ(first.x, -5);
  EXPECT_EQ(first.y, 6);
  EXPECT_EQ(first.width, 7);
  EXPECT_EQ(first.height, 8);
  EXPECT_EQ(first.duration, 9);
  EXPECT_EQ(first.animationMode, 10);
  EXPECT_EQ(first.reserved, 11);
  EXPECT_EQ(first.control, 2);
  // Free drops both the records and the character index, so both counts fall to 0.
  table.Free();
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_EQ(table.CharacterCount(), 0);
}

}  // namespace
