// The system record: start values after Reset, and the locked global strings.
#include "core/system_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "platform/clock.h"

namespace {

// Each field below is first given a value that differs from its start value, so a row of the table
// can pass only if Reset itself rewrote that field.
TEST(SystemRecordTest, ResetGivesEveryFieldItsStartValue) {
  auto record = std::make_unique<core::SystemRecord>();
  // Values a previous use might have left.
  record->textSpeed = 1;
  // The start value is 2, so -1 shows whether Reset sets this field rather than leaving what a
  // previous use put there.
  record->transitionMode = -1;
  record->windowWidth = 1;
  record->saveDataIntoHistoryData = 0;
  record->selectChosenFocusColour = 5;
  // The list and its count are dirtied together; Reset must both empty the list and bring the
  // count back to 0.
  record->silencedSoundNumbers = {1, 2};
  record->silencedSoundCount = 2;
  record->saveDataWithoutGraphicLayer = {3};
  record->saveDataWithoutGraphicTransmittance = {4};
  record->spriteWithoutGraphicAttribute = {5};
  // Only the first byte of each cursor file name is set; the table expects it to be 0 after Reset,
  // that is, an empty name.
  record->defaultNormalCursorFile[0] = 'x';
  record->normalCursorFile[0] = 'x';
  record->selectCursorFile[0] = 'x';
  record->defaultSelectCursorFile[0] = 'x';
  // Entries inside the arrays (index 3 and index 15) are checked, so clearing just the first
  // element would not pass.
  record->textWindowGroup[3] = 9;
  record->scriptTimers[15] = 9;
  // Reset must clear the protagonist name too; the table reads it back through GetProtagonistName
  // and expects length 0.
  record->SetProtagonistName("old");

  // The two readings bracket Reset, so the play-time start tick it records must fall between them.
  const uint32_t before = platform::TimeGetTime();
  int marker = 0;
  // The address of `marker` only has to come back unchanged in `instance`; its value is never
  // read.
  EXPECT_TRUE(record->Reset(&marker));
  const uint32_t after = platform::TimeGetTime();

  using Read = std::function<int64_t(const core::SystemRecord&)>;
  // One row per field: the name printed on failure, a reader that widens the field to int64_t
  // (atomic fields through load()), and the expected start value.
  struct Expectation {
    const char* field;
    Read read;
    int64_t expected;
  };
  const Expectation table[] = {
      {"fullScreen", [](auto& r) { return r.fullScreen.load(); }, 0},
      {"skipKey", [](auto& r) { return r.skipKey; }, 17},
      {"decideKey", [](auto& r) { return r.decideKey; }, 13},
      {"windowEraseKey", [](auto& r) { return r.windowEraseKey; }, 32},
      {"historyBackKey", [](auto& r) { return r.historyBackKey; }, 37},
      {"historyForwardKey", [](auto& r) { return r.historyForwardKey; }, 39},
      {"historyPageUpKey", [](auto& r) { return r.historyPageUpKey; }, 33},
      {"historyPageDownKey", [](auto& r) { return r.historyPageDownKey; }, 34},
      {"textSpeed", [](auto& r) { return r.textSpeed.load(); }, 30},
      {"autoSpeed", [](auto& r) { return r.autoSpeed.load(); }, 1000},
      {"transitionMode", [](auto& r) { return r.transitionMode.load(); }, 2},
      {"transitionSkip", [](auto& r) { return r.transitionSkip.load(); }, 0},
      {"silencedSoundCount", [](auto& r) { return r.silencedSoundCount; }, 0},
      {"silencedSoundNumbers", [](auto& r) { return static_cast<int64_t>(r.silencedSoundNumbers.size()); }, 0},
      {"defaultFontEffect", [](auto& r) { return r.defaultFontEffect; }, 2},
      {"textWindowGroupCount", [](auto& r) { return r.textWindowGroupCount; }, 0},
      {"textWindowGroup[3]", [](auto& r) { return r.textWindowGroup[3]; }, 0},
      {"scriptTimers[15]", [](auto& r) { return r.scriptTimers[15]; }, 0},
      {"selectNormalColour", [](auto& r) { return r.selectNormalColour; }, 0x030303},
      {"selectFocusColour", [](auto& r) { return r.selectFocusColour; }, 0xFFFFFF},
      {"selectChosenNormalColour", [](auto& r) { return r.selectChosenNormalColour; }, -1},
      {"selectChosenFocusColour", [](auto& r) { return r.selectChosenFocusColour; }, -1},
      {"selectPositionStepX", [](auto& r) { return r.selectPositionStepX; }, 0},
      {"selectPositionStepY", [](auto& r) { return r.selectPositionStepY; }, 30},
      {"windowWidth", [](auto& r) { return r.windowWidth; }, 640},
      {"windowHeight", [](auto& r) { return r.windowHeight; }, 480},
      {"keepVoicesAtKeyIn", [](auto& r) { return r.keepVoicesAtKeyIn; }, 0},
      {"normalCursor is the arrow", [](auto& r) { return r.NormalCursor() == nullptr ? 0 : 1; }, 0},
      {"normalCursorFile", [](auto& r) { return r.normalCursorFile[0]; }, 0},
      {"selectCursorFile", [](auto& r) { return r.selectCursorFile[0]; }, 0},
      {"defaultNormalCursorFile", [](auto& r) { return r.defaultNormalCursorFile[0]; }, 0},
      {"defaultSelectCursorFile", [](auto& r) { return r.defaultSelectCursorFile[0]; }, 0},
      {"transitionWaitType", [](auto& r) { return r.transitionWaitType; }, 0},
      {"saveDataIntoSelectPointData", [](auto& r) { return r.saveDataIntoSelectPointData; }, 0},
      {"saveDataIntoHistoryData", [](auto& r) { return r.saveDataIntoHistoryData; }, 1},
      {"saveDataDirectory", [](auto& r) { return static_cast<int64_t>(r.saveDataDirectory.size()); }, 0},
      {"historyRowsMargin", [](auto& r) { return r.historyRowsMargin; }, 30},
      {"historySoundIconPositionType", [](auto& r) { return r.historySoundIconPositionType; }, 9},
      {"fontShadowThickSize", [](auto& r) { return r.fontShadowThickSize; }, 2},
      {"fontBorderThickSize", [](auto& r) { return r.fontBorderThickSize; }, 2},
      {"saveDataWithoutGraphicTransmittance",
       [](auto& r) { return static_cast<int64_t>(r.saveDataWithoutGraphicTransmittance.size()); }, 0},
      {"saveDataWithoutGraphicLayer",
       [](auto& r) { return static_cast<int64_t>(r.saveDataWithoutGraphicLayer.size()); }, 0},
      {"spriteWithoutGraphicAttribute",
       [](auto& r) { return static_cast<int64_t>(r.spriteWithoutGraphicAttribute.size()); }, 0},
      {"playTimeSeconds", [](auto& r) { return r.playTimeSeconds; }, 0},
      {"cursorAutoHideMs", [](auto& r) { return r.cursorAutoHideMs.load(); }, 0},
      {"autoModeCancelLKey", [](auto& r) { return r.autoModeCancelLKey; }, 1},
      {"alreadySkipModeCancelLKey", [](auto& r) { return r.alreadySkipModeCancelLKey; }, 1},
      {"skipModeCancelLKey", [](auto& r) { return r.skipModeCancelLKey; }, 1},
      {"alreadyReadColour", [](auto& r) { return r.alreadyReadColour; }, -1},
      {"renderMode", [](auto& r) { return r.renderMode; }, 0},
      {"protagonistName", [](auto& r) { return static_cast<int64_t>(r.GetProtagonistName().size()); }, 0},
  };
  // Every row is read from the same reset record, and a failure names the field it came from.
  for (const Expectation& expectation : table)
    EXPECT_EQ(expectation.read(*record), expectation.expected) << expectation.field;
  EXPECT_EQ(record->instance, &marker);
  // Unsigned subtraction makes this hold exactly when playStartTick lies in [before, after], even
  // if the 32-bit tick wrapped: before 0xFFFFFFF0, after 0x10 and tick 0x5 give 0x15 <= 0x20.
  EXPECT_LE(record->playStartTick - before, after - before) << "the play-time clock starts at Reset";
}

// Indexes 0 to 9999 keep their string. Writes to 10000 or -1 are dropped and read back empty.
// Bytes above 0x7F and an embedded NUL survive, since the full length of 7 is passed.
TEST(SystemRecordTest, GlobalStringsByIndex) {
  auto record = std::make_unique<core::SystemRecord>();
  struct Case {
    int index;
    std::string_view value;
    std::string_view readBack;
  };
  const Case cases[] = {
      {0, "first", "first"},
      {9999, "last", "last"},
      {10000, "beyond", ""},
      {-1, "before", ""},
      {5, std::string_view("\x82\xa0\0tail", 7), std::string_view("\x82\xa0\0tail", 7)},
  };
  // Each value is read back straight after its write, so one case cannot be hidden by a later case
  // at the same index.
  for (const Case& test : cases) {
    record->SetGlobalString(test.index, test.value);
    EXPECT_EQ(record->GetGlobalString(test.index), test.readBack) << "index " << test.index;
  }
  // An empty value replaces the earlier "first" rather than being skipped.
  record->SetGlobalString(0, "");
  EXPECT_EQ(record->GetGlobalString(0), "");
}

// The writer thread only ever stores runs of 'x' (length 0 to 299), so any string read here, empty
// or not, must consist of 'x' alone; any other byte means a read saw a string while it was being
// changed.
TEST(SystemRecordTest, StringsChangeWhileAnotherThreadReadsThem) {
  auto record = std::make_unique<core::SystemRecord>();
  std::thread engine([&] {
    // Index and length cycle separately, so one index gets different lengths: i=150 writes 150 x's
    // to index 50, and i=350 writes 50 x's there.
    for (int i = 0; i < 20000; ++i) record->SetGlobalString(i % 100, std::string(static_cast<size_t>(i % 300), 'x'));
  });
  for (int i = 0; i < 20000; ++i) {
    const std::string value = record->GetGlobalString(i % 100);
    // Stops the loop at the first bad read; an empty string also gives npos.
    ASSERT_EQ(value.find_first_not_of('x'), std::string::npos);
  }
  engine.join();
}

}  // namespace
