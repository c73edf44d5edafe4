// "default.ini": splitting lines and words, reading numbers, and applying every key to the record.
#include "core/default_ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "core/fetch_file.h"
#include "unit/core/temp_work_folder.h"

namespace {

// The parser takes raw bytes, so the test text is copied byte for byte; an embedded zero byte
// survives and reaches the parser.
std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Renders each parsed line as "[key]" followed by "<value>" per value and ";", so "" means no line
// was kept and "[K];" means a key with no values.
std::string Describe(const std::vector<core::DefaultIniLine>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += "[" + line.key + "]";
    for (const auto& value : line.values) text += "<" + value + ">";
    text += ";";
  }
  return text;
}

// "=" splits key from values. Before it, only blanks or commas may follow the key, and a second
// word drops the whole line. A lone key, with or without "=", is kept with no values, and a line
// with no key is dropped. "//" starts a comment even without a blank before it. An "=" inside a
// value stays in the value.
TEST(DefaultIniTest, LinesSplitIntoKeysAndValues) {
  struct Case {
    std::string_view input;
    std::string expected;
  };
  // Lines end at LF, CR LF or a lone CR, and empty lines give nothing. A double-byte lead byte
  // carries its trail byte, so a trail byte never splits a word. A line keeps at most 16 values:
  // 18 numbers give 1 to 16. A zero byte ends the text, and a lead byte at the very end is kept
  // alone.
  const Case cases[] = {
      {"WindowSize=800,600", "[WindowSize]<800><600>;"},
      {"WindowSize = 800 600", "[WindowSize]<800><600>;"},
      {"WindowSize =800\t600", "[WindowSize]<800><600>;"},
      {"WindowSize= 800, 600", "[WindowSize]<800><600>;"},
      {"  WindowSize , = ,800", "[WindowSize]<800>;"},
      {"WindowSize 800 600", ""},  // a second word before "="
      {"WindowSize 800 = 600", ""},
      {"SaveDataIntoHistoryData", "[SaveDataIntoHistoryData];"},
      {"SaveDataIntoHistoryData =", "[SaveDataIntoHistoryData];"},
      {"= 5", ""},
      {"// only a comment", ""},
      {"HistoryRowsMargin = 0x1E // thirty", "[HistoryRowsMargin]<0x1E>;"},
      {"HistoryRowsMargin = 12//no blank", "[HistoryRowsMargin]<12>;"},
      {"Key = a=b", "[Key]<a=b>;"},
      {"A=1\nB=2", "[A]<1>;[B]<2>;"},
      {"A=1\r\n\r\nB=2\r", "[A]<1>;[B]<2>;"},
      {"A=1\rB=2", "[A]<1>;[B]<2>;"},
      {"Name = \x95\x5c\r\nNext=1", "[Name]<\x95\x5c>;[Next]<1>;"},  // double-byte last, then CR LF
      {"Name = \x82\x2c\x82\x20x", "[Name]<\x82\x2c\x82\x20x>;"},  // trail bytes that look like separators
      {"L = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18", "[L]<1><2><3><4><5><6><7><8><9><10><11><12><13><14><15><16>;"},
      {std::string_view("A=1\0B=2", 7), "[A]<1>;"},  // a zero byte ends the text
      {"Lead = x\x82", "[Lead]<x\x82>;"},          // a lead byte without its trail at the end
  };
  // Each input is parsed on its own, and the input text is printed on failure to name the case.
  for (const Case& test : cases)
    EXPECT_EQ(Describe(core::ParseDefaultIni(Bytes(test.input))), test.expected) << test.input;
}

TEST(DefaultIniTest, LongLinesAreCutAt1023Bytes) {
  // "K=" is 2 bytes and the 1021 sevens bring the line to 1023 bytes, so the cut falls just before
  // "89": those two bytes are dropped, not carried to a line of their own.
  const std::string longLine = "K=" + std::string(1021, '7') + "89";
  const auto lines = core::ParseDefaultIni(Bytes(longLine + "\nNext=1"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].values.at(0), std::string(1021, '7'));
  // The text after the cut still ends at the LF, so parsing picks up again at the next line.
  EXPECT_EQ(lines[1].key, "Next");
}

// Base zero means a "0x" or "0X" prefix reads hex and a leading 0 reads octal. Reading stops at
// the first unusable character: "08" gives 0 and "12abc" gives 12. Values outside the int32 range
// are clamped, so 0xFFFFFFFF (4294967295) gives 2147483647 and -2147483649 gives INT32_MIN.
TEST(DefaultIniTest, NumbersReadLikeStrtolWithBaseZero) {
  struct Case {
    std::string_view word;
    int32_t expected;
  };
  const Case cases[] = {
      {"10", 10},        {"-5", -5},         {"+7", 7},          {"0x1E", 30},      {"0X1e", 30},
      {"-0x10", -16},    {"010", 8},         {"08", 0},          {"0", 0},          {"12abc", 12},
      {"abc", 0},        {"", 0},            {"0x", 0},          {"0xg", 0},        {"-", 0},
      {"2147483647", 2147483647},            {"2147483648", 2147483647},           {"99999999999999999999", 2147483647},
      {"-2147483648", INT32_MIN},            {"-2147483649", INT32_MIN},           {"0xFFFFFFFF", 2147483647},
  };
  for (const Case& test : cases) EXPECT_EQ(core::ParseIniNumber(test.word), test.expected) << test.word;
}

class DefaultIniApplyTest : public testing::Test {
 protected:
  // SetUp is also called again by the table tests, so every case starts from a freshly reset
  // record.
  void SetUp() override {
    record = std::make_unique<core::SystemRecord>();
    record->Reset(nullptr);
    // fileSearchVolumeName and logVolumeCurve are globals outside the record, so both SetUp and
    // TearDown clear them to keep one test from leaking into another.
    core::fileSearchVolumeName.reset();
    core::logVolumeCurve[0] = 0;
    core::logVolumeCurve[1] = 0;
  }
  void TearDown() override {
    core::fileSearchVolumeName.reset();
    core::logVolumeCurve[0] = 0;
    core::logVolumeCurve[1] = 0;
  }
  void Apply(std::string_view text) {
    // Apply passes IniEffects::Skip; the cursor and save-folder tests that need Run call
    // ApplyDefaultIni themselves.
    core::ApplyDefaultIni(core::ParseDefaultIni(Bytes(text)), *record, core::IniEffects::Skip);
  }
  std::unique_ptr<core::SystemRecord> record;
};

TEST_F(DefaultIniApplyTest, KeysSetTheirFields) {
  using Read = std::function<int64_t(const core::SystemRecord&)>;
  struct Case {
    std::string_view text;
    Read read;
    int64_t expected;
  };
  // The cases that leave the width alone read 640, the record's reset width.
  const auto width = [](const core::SystemRecord& r) -> int64_t { return r.windowWidth; };
  const auto height = [](const core::SystemRecord& r) -> int64_t { return r.windowHeight; };
  // "HistoryRowsMargin =" with no value leaves the reset margin of 30.
  const auto margin = [](const core::SystemRecord& r) -> int64_t { return r.historyRowsMargin; };
  // Flags collapse to 0 or 1: 2 reads as 1, while a missing value or "abc" (which parses to 0)
  // reads as 0.
  const auto history = [](const core::SystemRecord& r) -> int64_t { return r.saveDataIntoHistoryData; };
  const auto selectPoint = [](const core::SystemRecord& r) -> int64_t { return r.saveDataIntoSelectPointData; };
  // Keys match whole and in their own letter case, so "windowsize" and
  // "DebugMode_SaveDataWithoutScriptData" set nothing. WindowSize and HistorySoundIconPositionSet
  // need two numbers, and one number changes neither field. A later line overrides an earlier one.
  // Two different key names set saveDataIntoSelectPointData.
  const Case cases[] = {
      {"WindowSize=800,600", width, 800},
      {"WindowSize=800,600", height, 600},
      {"WindowSize = 800 600", height, 600},
      {"WindowSize 800 600", width, 640},  // no "=": ignored
      {"WindowSize = 800", width, 640},    // one number changes nothing
      {"windowsize = 800,600", width, 640},  // keys match in their own letter case
      {"WindowSize=800,600\nWindowSize=1024,768", width, 1024},
      {"HistoryRowsMargin = 0x1E // comment", margin, 30},
      {"HistoryRowsMargin = 010", margin, 8},
      {"HistoryRowsMargin =", margin, 30},
      {"SaveDataIntoHistoryData", history, 0},
      {"SaveDataIntoHistoryData = 0", history, 0},
      {"SaveDataIntoHistoryData = 2", history, 1},
      {"SaveDataIntoHistoryData = abc", history, 0},
      {"SelectPointSaveDataEnable = 1", selectPoint, 1},
      {"SaveDataIntoSelectPointData = 1", selectPoint, 1},
      {"SaveDataIndexCommentStartLength = 12", [](auto& r) -> int64_t { return r.saveDataIndexCommentStartLength; }, 12},
      {"TransitionWaitType = 3", [](auto& r) -> int64_t { return r.transitionWaitType; }, 3},
      {"FileWriteFalseContinue = 1", [](auto& r) -> int64_t { return r.fileWriteFalseContinue; }, 1},
      {"HistoryStringVisibleCompleteOnly = 1", [](auto& r) -> int64_t { return r.historyStringVisibleCompleteOnly; }, 1},
      {"HistorySoundIconPositionType = 4", [](auto& r) -> int64_t { return r.historySoundIconPositionType; }, 4},
      {"HistorySoundIconPositionSet = 10, 20", [](auto& r) -> int64_t { return r.historySoundIconX; }, 10},
      {"HistorySoundIconPositionSet = 10, 20", [](auto& r) -> int64_t { return r.historySoundIconY; }, 20},
      {"HistorySoundIconPositionSet = 10", [](auto& r) -> int64_t { return r.historySoundIconX; }, 0},
      {"PopmenuDisableHistoryMode = 1", [](auto& r) -> int64_t { return r.popmenuDisableHistoryMode; }, 1},
      {"PopmenuDisableViewMode = 1", [](auto& r) -> int64_t { return r.popmenuDisableViewMode; }, 1},
      {"SkipDrawSmooth = 1", [](auto& r) -> int64_t { return r.skipDrawSmooth; }, 1},
      {"SelectIDAutoSet = 1", [](auto& r) -> int64_t { return r.selectIdAutoSet; }, 1},
      {"FontShadowThickSize = 5", [](auto& r) -> int64_t { return r.fontShadowThickSize; }, 5},
      {"FontBorderThickSize = 6", [](auto& r) -> int64_t { return r.fontBorderThickSize; }, 6},
      {"SaveDataIntoKeyWaitIconNumber = 1", [](auto& r) -> int64_t { return r.saveDataIntoKeyWaitIconNumber; }, 1},
      {"SaveDataIntoMouseCursor = 1", [](auto& r) -> int64_t { return r.saveDataIntoMouseCursor; }, 1},
      {"SaveDataWithoutScriptData = 1", [](auto& r) -> int64_t { return r.saveDataWithoutScriptData; }, 1},
      {"DebugMode_SaveDataWithoutScriptData = 1", [](auto& r) -> int64_t { return r.saveDataWithoutScriptData; }, 0},
  };
  for (const Case& test : cases) {
    // The fixture's SetUp runs only once per TEST_F, so it is called again here to replace the
    // record before each case.
    SetUp();
    Apply(test.text);
    EXPECT_EQ(test.read(*record), test.expected) << test.text;
  }
}

TEST_F(DefaultIniApplyTest, ListKeysAppendAcrossLines) {
  // List keys append rather than replace: 0x10 joins 1 and 2 as 16, and values may be split by
  // commas or blanks.
  Apply("SaveDataWithoutGraphicLayer = 1, 2\n"
        "SaveDataWithoutGraphicLayer = 0x10\n"
        "SaveDataWithoutGraphicTransmittance = 7 8 9\n"
        "SpriteWithoutGraphicAttribute = -1\n");
  EXPECT_EQ(record->saveDataWithoutGraphicLayer, (std::vector<int32_t>{1, 2, 16}));
  EXPECT_EQ(record->saveDataWithoutGraphicTransmittance, (std::vector<int32_t>{7, 8, 9}));
  EXPECT_EQ(record->spriteWithoutGraphicAttribute, (std::vector<int32_t>{-1}));
}

TEST_F(DefaultIniApplyTest, VolumeNameAndVolumeCurve) {
  // With no key the name stays unset, which means no disc is searched; a key without a value sets
  // an empty text, which differs from unset.
  Apply("");
  EXPECT_FALSE(core::fileSearchVolumeName.has_value()) << "no key: no disc search";
  Apply("FileSearchVolumeName\n");
  EXPECT_EQ(core::fileSearchVolumeName, std::string()) << "no value: an empty text";
  Apply("FileSearchVolumeName = \x83\x51\x81\x5b\x83\x80\r\n");
  EXPECT_EQ(core::fileSearchVolumeName, std::string("\x83\x51\x81\x5b\x83\x80"));
  // One value sets both curve entries.
  Apply("SoundVolumeType = 1");
  EXPECT_EQ(core::logVolumeCurve[0], 1);
  EXPECT_EQ(core::logVolumeCurve[1], 1);
  // With no value the key reads 0, and both entries are set back to it.
  Apply("SoundVolumeType");
  EXPECT_EQ(core::logVolumeCurve[0], 0);
  EXPECT_EQ(core::logVolumeCurve[1], 0);
}

TEST_F(DefaultIniApplyTest, SaveDataDirectoryEndsWithABackslash) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // A backslash is added only when the name does not already end in one. The double-byte case
  // still gains one, because its trailing byte is the second byte of a character. 259 characters
  // plus the backslash make 260, but a 260-character name is refused and the reset value "" stays.
  const Case cases[] = {
      {"SaveDataDirectory = save", "save\\"},
      {"SaveDataDirectory = save\\", "save\\"},
      {"SaveDataDirectory = data\\save", "data\\save\\"},
      {"SaveDataDirectory = \x95\x5c", "\x95\x5c\\"},  // a double-byte name whose second byte is "\"
      {"SaveDataDirectory", ""},
      {"SaveDataDirectory = " + std::string(259, 'a'), std::string(259, 'a') + "\\"},
      {"SaveDataDirectory = " + std::string(260, 'a'), ""},  // longer than a folder name may be
  };
  for (const Case& test : cases) {
    // Fresh record per case, so a refused name is compared against the reset value.
    SetUp();
    Apply(test.text);
    EXPECT_EQ(record->saveDataDirectory, test.expected) << test.text;
  }
}

TEST_F(DefaultIniApplyTest, CursorFileNameIsRecordedWhenTheCursorCannotLoad) {
  // Neither file exists anywhere, so under Run both loads fail: the default names are recorded,
  // the current names stay empty and both cursors stay null.
  core::ApplyDefaultIni(core::ParseDefaultIni(Bytes("NomalCursor = arrow.cur\nSelectCursor = hand.ani")),
                         *record, core::IniEffects::Run);
  EXPECT_STREQ(record->defaultNormalCursorFile.data(), "arrow.cur");
  EXPECT_STREQ(record->defaultSelectCursorFile.data(), "hand.ani");
  EXPECT_EQ(record->NormalCursor(), nullptr) << "the arrow stays";
  EXPECT_STREQ(record->normalCursorFile.data(), "");
  EXPECT_EQ(record->SelectCursor(), nullptr);
  // 300 characters do not fit the name buffer, so the earlier default name is kept.
  Apply("NomalCursor = " + std::string(300, 'c'));
  EXPECT_STREQ(record->defaultNormalCursorFile.data(), "arrow.cur") << "a name longer than the buffer is refused";
}

TEST_F(DefaultIniApplyTest, MissingSaveFolderIsOfferedAndStaysSet) {
  // TempWorkFolder makes a new folder the working directory, so the relative directory "there" is
  // created inside it.
  TempWorkFolder folder;
  std::filesystem::create_directory("there");
  core::ApplyDefaultIni(core::ParseDefaultIni(Bytes("SaveDataDirectory = there")), *record, core::IniEffects::Run);
  EXPECT_EQ(record->saveDataDirectory, "there\\");
  // The question box answers Cancel in a headless run: nothing is created, the folder stays the save folder.
  core::ApplyDefaultIni(core::ParseDefaultIni(Bytes("SaveDataDirectory = missing")), *record, core::IniEffects::Run);
  EXPECT_EQ(record->saveDataDirectory, "missing\\");
  EXPECT_FALSE(std::filesystem::exists("missing"));
}

// ResetArchives drops slots left by other tests, so the lookup sees only this empty folder. The
// global systemRecord is reset before the test and again at the end, so its state does not carry
// into other tests.
TEST(DefaultIniReadTest, ReadsTheWorkingDirectoryFile) {
  TempWorkFolder folder;
  core::ResetArchives();
  core::systemRecord.Reset(nullptr);
  // With no file, ReadDefaultIni returns false and the reset width of 640 stays.
  EXPECT_FALSE(core::ReadDefaultIni()) << "no file: defaults";
  EXPECT_EQ(core::systemRecord.windowWidth, 640);
  folder.Write("default.ini", "WindowSize = 800, 600\r\n");
  EXPECT_TRUE(core::ReadDefaultIni());
  EXPECT_EQ(core::systemRecord.windowWidth, 800);
  EXPECT_EQ(core::systemRecord.windowHeight, 600);
  core::systemRecord.Reset(nullptr);
  core::ResetArchives();
}

}  // namespace
