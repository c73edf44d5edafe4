// Double-byte aware text scans: byte search, delimited fields and command-line words.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "core/text_utils.h"

namespace {

using namespace std::string_literals;
// Stands for "not found" in FindCharDbcs results.
constexpr size_t npos = std::string_view::npos;

class TextUtilsTest : public testing::Test {
 protected:
  // Cases switch the process-wide code page; putting Shift JIS back keeps one test's choice out of
  // the next.
  void TearDown() override { platform::SelectCodePage(platform::CodePage::ShiftJis); }
};

// FindCharDbcs gives the offset of the first matching byte that is not the trail byte of a
// double-byte character, or npos. A lead byte with no trail at the end still matches, and the
// search covers the view's whole length, past an embedded NUL.
TEST_F(TextUtilsTest, FindCharStepsOverDoubleByteCharacters) {
  struct Case {
    platform::CodePage codePage;
    std::string text;
    char byte;
    size_t expected;
  };
  const Case cases[] = {
      {platform::CodePage::ShiftJis, "abc", 'b', 1},
      {platform::CodePage::ShiftJis, "abc", 'x', npos},
      {platform::CodePage::ShiftJis, "", 'x', npos},
      {platform::CodePage::ShiftJis, "\x95\x5C\\x", '\\', 2},    // 表 then a real "\"
      {platform::CodePage::ShiftJis, "\x95\x5C", '\\', npos},
      {platform::CodePage::ShiftJis, "\xB1\x5C", '\\', 1},       // half-width kana is one byte
      {platform::CodePage::Gb2312, "\xB1\x5C\\", '\\', 2},       // ...but a lead byte in GB2312
      {platform::CodePage::Gb2312, "\x81\x5C/", '/', 2},
      {platform::CodePage::ShiftJis, "ab\x82", '\x82', 2},       // a lone lead byte at the end
      {platform::CodePage::ShiftJis, "a\0b"s, 'b', 2},
  };
  for (const Case& c : cases) {
    // Which bytes lead a double-byte character depends on this choice.
    platform::SelectCodePage(c.codePage);
    EXPECT_EQ(core::FindCharDbcs(c.text, c.byte), c.expected) << c.text;
  }
}

// GetDelimitedField returns the field's length plus one, so an empty field gives 1, and 0 when no
// field has that index. A trailing delimiter opens no field, and a negative index acts as 0. For
// "one\t\tthree" at index 2, "three" gives 5 + 1 = 6.
TEST_F(TextUtilsTest, DelimitedFields) {
  struct Case {
    std::string text;
    char delimiter;
    int index;
    int result;
    std::string field;
  };
  const Case cases[] = {
      {"a\tb\t", '\t', 0, 2, "a"},
      {"a\tb\t", '\t', 1, 2, "b"},
      {"a\tb\t", '\t', 2, 0, ""},    // nothing after the last delimiter
      {"", '\t', 0, 0, ""},
      {"one\t\tthree", '\t', 1, 1, ""},  // an empty field in the middle
      {"one\t\tthree", '\t', 2, 6, "three"},
      {"one\t\tthree", '\t', 3, 0, ""},
      {"\t", '\t', 0, 1, ""},
      {"whole", '\t', 0, 6, "whole"},
      {"whole", '\t', -1, 6, "whole"},
      {"se.wav\tbgm.ogg", '\t', 1, 8, "bgm.ogg"},
      {"\x95\x5C\\b", '\\', 0, 3, "\x95\x5C"},  // the trail byte of 表 is no delimiter
      {"\x95\x5C\\b", '\\', 1, 2, "b"},
  };
  for (const Case& c : cases) {
    // The sentinel shows that the field is written only when the result is above 0.
    std::string field = "unchanged";
    EXPECT_EQ(core::GetDelimitedField(c.text, &field, c.delimiter, c.index), c.result) << c.text << " " << c.index;
    if (c.result > 0) {
      EXPECT_EQ(field, c.field) << c.text << " " << c.index;
    } else {
      EXPECT_EQ(field, "unchanged") << c.text << " " << c.index;
    }
    // With no output string the result is the same, so a caller can test for a field without
    // copying it.
    EXPECT_EQ(core::GetDelimitedField(c.text, nullptr, c.delimiter, c.index), c.result);
  }
  EXPECT_EQ(core::GetDelimitedField(std::string_view(), nullptr, '\t', 0), 0);
}

// GetCommandWord takes a 1-based index into words split only at spaces. Quotes group text and are
// dropped, and an unclosed quote runs to the line's end. It returns the word's length plus one (1
// for a missing word) and stores the word count; with no buffer it returns 0 but still stores the
// count.
TEST_F(TextUtilsTest, CommandWords) {
  struct Case {
    std::string line;
    int index;
    int result;
    std::string word;
    int count;
  };
  const Case cases[] = {
      {"morv.exe \"-systemconfig\"", 2, 14, "-systemconfig", 2},
      {"morv.exe \"-systemconfig\"", 1, 9, "morv.exe", 2},
      {"\"C:\\Program Files\\morv.exe\" -SystemConfig", 1, 26, "C:\\Program Files\\morv.exe", 2},
      {"\"C:\\Program Files\\morv.exe\" -SystemConfig", 2, 14, "-SystemConfig", 2},
      {"   a   b   ", 2, 2, "b", 2},
      {"a\"b c\"d e", 1, 6, "ab cd", 2},
      {"a b", 3, 1, "", 2},   // no such word
      {"a b", 0, 1, "", 2},
      {"\"\"", 1, 1, "", 1},  // a word of nothing but quotes
      {"", 1, 1, "", 0},
      {"   ", 1, 1, "", 0},
      {"a\tb", 1, 4, "a\tb", 1},  // only 0x20 is a blank
      {"\"open quote  stays", 1, 18, "open quote  stays", 1},
      {"\x95\x5C\"x y\"", 1, 6, "\x95\x5Cx y", 1},
  };
  for (const Case& c : cases) {
    char buffer[260];
    int count = -7;
    EXPECT_EQ(core::GetCommandWord(c.line, c.index, buffer, sizeof buffer, &count), c.result) << c.line;
    EXPECT_EQ(std::string(buffer), c.word) << c.line;
    EXPECT_EQ(count, c.count) << c.line;
    count = -7;
    EXPECT_EQ(core::GetCommandWord(c.line, c.index, nullptr, 0, &count), 0) << c.line;
    EXPECT_EQ(count, c.count) << c.line;
  }
}

// A null view returns -1 and writes neither the count nor the buffer.
TEST_F(TextUtilsTest, NullCommandLineLeavesTheCount) {
  int count = -7;
  char buffer[8] = "keep";
  EXPECT_EQ(core::GetCommandWord(std::string_view(), 1, buffer, sizeof buffer, &count), -1);
  EXPECT_EQ(count, -7);
  EXPECT_STREQ(buffer, "keep");
}

// The word is cut so that it and its NUL fit in bufferSize, never inside a double-byte character,
// and the result is the stored length plus one: "ab\x95\x5C" "c" in 4 bytes keeps "ab" and returns
// 3.
TEST_F(TextUtilsTest, LongWordsAreCutToTheBuffer) {
  struct Case {
    std::string line;
    size_t bufferSize;
    int result;
    std::string word;
  };
  const Case cases[] = {
      {"abcdef", 4, 4, "abc"},
      {"ab\x95\x5C" "c", 4, 3, "ab"},  // never half a character, and nothing after the cut
      {"ab\x95\x5C" "c", 5, 5, "ab\x95\x5C"},
      {"abc", 1, 1, ""},
      {std::string(300, 'x') + " -systemconfig", 260, 260, std::string(259, 'x')},
  };
  for (const Case& c : cases) {
    // Four '#' past the size handed to GetCommandWord catch any write beyond it.
    std::string buffer(c.bufferSize + 4, '#');
    EXPECT_EQ(core::GetCommandWord(c.line, 1, buffer.data(), c.bufferSize, nullptr), c.result) << c.line;
    EXPECT_EQ(std::string(buffer.c_str()), c.word) << c.line;
    EXPECT_EQ(buffer.substr(c.bufferSize), "####") << "wrote past the buffer: " << c.line;
  }
}

}  // namespace
