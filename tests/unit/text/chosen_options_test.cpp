// The chosen-before flags of choices in the seen-text store: recorded, grown, read back, and kept within
// bounds whatever "Already.dat" says.
#include "text/chosen_options.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/seen_text_store.h"

namespace text {
namespace {

// The store is the program's one; each test uses select ids of its own.
uint32_t StoredCount(int32_t selectId) {
  uint32_t count = 0;
  std::memcpy(&count, core::seenTextStore.GetBlock(".SELECT:" + std::to_string(selectId), 4), sizeof count);
  return count;
}

TEST(ChosenOptionsTest, RecordedFlagsAreReadBack) {
  constexpr int32_t id = 7001;
  EXPECT_FALSE(IsOptionChosenBefore(id, 0));
  RecordOptionChosen(id, 3, 2, 1);
  EXPECT_EQ(StoredCount(id), 5u) << "never fewer than five flags";
  EXPECT_TRUE(IsOptionChosenBefore(id, 2));
  EXPECT_FALSE(IsOptionChosenBefore(id, 1));
  EXPECT_FALSE(IsOptionChosenBefore(id, 5));
  EXPECT_FALSE(IsOptionChosenBefore(id, -1));
  // The block name ignores letter case, as every seen-text block does.
  EXPECT_EQ(core::seenTextStore.GetBlock(".select:7001", 4), core::seenTextStore.GetBlock(".SELECT:7001", 4));
}

TEST(ChosenOptionsTest, TheFlagsGrowAndKeepWhatTheyHeld) {
  constexpr int32_t id = 7002;
  RecordOptionChosen(id, 2, 0, 1);
  RecordOptionChosen(id, 9, 8, 1);
  EXPECT_EQ(StoredCount(id), 9u);
  EXPECT_TRUE(IsOptionChosenBefore(id, 0));
  EXPECT_TRUE(IsOptionChosenBefore(id, 8));
  RecordOptionChosen(id, 4, 0, 0);  // fewer numbers than flags: the flags stay as many
  EXPECT_EQ(StoredCount(id), 9u);
  EXPECT_FALSE(IsOptionChosenBefore(id, 0));
  RecordOptionChosen(id, 9, 12, 1);  // beyond the flags: ignored
  EXPECT_FALSE(IsOptionChosenBefore(id, 12));
}

TEST(ChosenOptionsTest, CountsFromAFileAreBounded) {
  struct Case {
    const char* what;
    uint32_t stored;
  };
  const Case cases[] = {
      {"a count of four or less holds no flags", 4},
      {"a count beyond the limit is taken as none", static_cast<uint32_t>(MaxChosenFlags) + 1},
      {"the largest count", 0xFFFFFFFFu},
  };
  int32_t id = 7100;
  for (const Case& c : cases) {
    ++id;
    uint8_t* countBlock = core::seenTextStore.GetBlock(".SELECT:" + std::to_string(id), 4);
    std::memcpy(countBlock, &c.stored, sizeof c.stored);
    EXPECT_FALSE(IsOptionChosenBefore(id, 0)) << c.what;
    EXPECT_FALSE(IsOptionChosenBefore(id, 3)) << c.what;
    RecordOptionChosen(id, 6, 3, 1);
    EXPECT_EQ(StoredCount(id), 6u) << c.what << ": the flags start anew";
    EXPECT_TRUE(IsOptionChosenBefore(id, 3)) << c.what;
  }
  // No choice makes more flags than the limit.
  RecordOptionChosen(7200, 2 * MaxChosenFlags, MaxChosenFlags, 1);
  EXPECT_EQ(StoredCount(7200), static_cast<uint32_t>(MaxChosenFlags));
  EXPECT_FALSE(IsOptionChosenBefore(7200, MaxChosenFlags));
}

}  // namespace
}  // namespace text
