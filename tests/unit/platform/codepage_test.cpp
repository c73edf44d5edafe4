// The editions' code pages: conversions both ways, bad input, lead bytes and threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"

namespace {

using platform::CodePage;
using namespace std::string_literals;

class CodePageTest : public testing::Test {
 protected:
  void TearDown() override { platform::SelectCodePage(CodePage::ShiftJis); }
};

struct ConversionCase {
  CodePage codePage;
  std::string bytes;
  std::string utf8;
};

TEST_F(CodePageTest, ConvertsBothWays) {
  const ConversionCase cases[] = {
      {CodePage::ShiftJis, "abc \\~", "abc \\~"},
      {CodePage::ShiftJis, "\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
      {CodePage::ShiftJis, "\x95\x5C", "表"},
      {CodePage::ShiftJis, "\xB1", "ｱ"},
      {CodePage::ShiftJis, "\x87\x40", "①"},  // a Windows addition to Shift-JIS
      {CodePage::ShiftJis, "\x81\x60", "～"},  // the wave dash as Windows maps it
      {CodePage::Gb2312, "\xD6\xD0\xCE\xC4", "中文"},
      {CodePage::Gb2312, "\x81\x5C", "乗"},  // beyond GB2312, as Windows reads it
      {CodePage::Gb2312, "a\\b", "a\\b"},
      {CodePage::ShiftJis, "", ""},
  };
  for (const ConversionCase& c : cases) {
    EXPECT_EQ(platform::ToUtf8(c.codePage, c.bytes), c.utf8) << c.utf8;
    EXPECT_EQ(platform::FromUtf8(c.codePage, c.utf8), c.bytes) << c.utf8;
  }
}

TEST_F(CodePageTest, BadBytesBecomeReplacementCharacters) {
  const ConversionCase cases[] = {
      {CodePage::ShiftJis, "a\x82", "a\uFFFD"},              // lead byte at the end
      {CodePage::ShiftJis, "\x81\x20x", "\uFFFD x"},         // lead byte before a byte that cannot trail
      {CodePage::ShiftJis, "\x85\x40z", "\uFFFDz"},          // unassigned pair: one character
      {CodePage::ShiftJis, "\xA0\x82\xA0", "\uFFFD\u3042"},  // a byte that is no character, then あ
      {CodePage::Gb2312, "\xFF" "a", "\uFFFD" "a"},
      {CodePage::ShiftJis, "a\0b"s, "a\0b"s},  // a zero byte is a character too
  };
  for (const ConversionCase& c : cases) EXPECT_EQ(platform::ToUtf8(c.codePage, c.bytes), c.utf8);
}

TEST_F(CodePageTest, CharactersTheCodePageLacksBecomeQuestionMarks) {
  const ConversionCase cases[] = {
      {CodePage::ShiftJis, "a?b", "a한b"},
      {CodePage::ShiftJis, "??", "😀€"},
      {CodePage::Gb2312, "?x", "\xE3\x81x"},  // cut-off UTF-8 sequence
      {CodePage::ShiftJis, "???", "\xFF\xC0\x80"},  // malformed and overlong bytes, one "?" each
      {CodePage::ShiftJis, "\x82\xA0?", "あ\xED\xA0\x80"},  // encoded surrogate
  };
  for (const ConversionCase& c : cases) EXPECT_EQ(platform::FromUtf8(c.codePage, c.utf8), c.bytes) << c.utf8;
}

TEST_F(CodePageTest, LeadBytesFollowTheCodePage) {
  struct Case {
    uint8_t byte;
    bool shiftJis;
    bool gb2312;
  };
  const Case cases[] = {
      {0x41, false, false}, {0x80, false, false}, {0x81, true, true},  {0x9F, true, true},
      {0xA0, false, true},  {0xB1, false, true},  {0xDF, false, true}, {0xE0, true, true},
      {0xFC, true, true},   {0xFD, false, true},  {0xFE, false, true}, {0xFF, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsLeadByte(CodePage::ShiftJis, c.byte), c.shiftJis) << int(c.byte);
    EXPECT_EQ(platform::IsLeadByte(CodePage::Gb2312, c.byte), c.gb2312) << int(c.byte);
  }
}

TEST_F(CodePageTest, SelectedCodePageIsTheDefault) {
  platform::SelectCodePage(CodePage::Gb2312);
  EXPECT_EQ(platform::CurrentCodePage(), CodePage::Gb2312);
  EXPECT_TRUE(platform::IsLeadByte(0xB1));
  EXPECT_EQ(platform::ToUtf8("\xD6\xD0"), "中");
  EXPECT_EQ(platform::FromUtf8("中"), "\xD6\xD0");
  platform::SelectCodePage(CodePage::ShiftJis);
  EXPECT_FALSE(platform::IsLeadByte(0xB1));
  EXPECT_EQ(platform::ToUtf8("\x92\x86"), "中");
}

TEST_F(CodePageTest, Utf32HasOneValuePerCharacter) {
  EXPECT_EQ(platform::ToUtf32("a\x93\xFA\xB1\x82"), (std::u32string{U'a', U'日', U'ｱ', 0xFFFD}));
}

TEST_F(CodePageTest, ThreadsConvertIndependently) {
  // Conversions running at once on several threads each get their own results.
  const std::string japanese = "\x93\xFA\x96\x7B\x8C\xEA\x82\xC5\x82\xB7";
  const std::string chinese = "\xD6\xD0\xCE\xC4";
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if (t % 2 == 0) {
          if (platform::ToUtf8(CodePage::ShiftJis, japanese) != "日本語です") ++mismatches[t];
          if (platform::FromUtf8(CodePage::ShiftJis, "日本語です") != japanese) ++mismatches[t];
        } else {
          if (platform::ToUtf8(CodePage::Gb2312, chinese) != "中文") ++mismatches[t];
          if (platform::FromUtf8(CodePage::Gb2312, "中文") != chinese) ++mismatches[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
