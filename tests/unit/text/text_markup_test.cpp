// Story-text bytes: characters, markup left out for measuring, tag ends and tag counts.
#include "text/text_markup.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"

namespace {

// Offsets are byte positions. 0 starts the two-byte character and 2 the single "a". 3 is a lead
// byte with nothing after it, which counts as 1. 4 is past the end and gives 0.
TEST(TextMarkup, CharactersAreOneOrTwoBytesAndNeverReachPastTheText) {
  const std::string text = platform::FromUtf8("あa") + "\x82";
  EXPECT_EQ(text::CharacterLength(text, 0), 2u);
  EXPECT_EQ(text::CharacterLength(text, 2), 1u);
  EXPECT_EQ(text::CharacterLength(text, 3), 1u) << "a lead byte at the end stands alone";
  EXPECT_EQ(text::CharacterLength(text, 4), 0u);
}

// Each case gives an input, a byte limit on the output and the expected result. "abcdef" with a
// limit of 4 keeps four bytes. With a limit of 3, two double-byte characters keep only the first,
// because the second would need bytes 3 and 4.
TEST(TextMarkup, MeasuringLeavesTheTagsOut) {
  struct Case {
    std::string text;
    size_t limit;
    std::string stripped;
  };
  const Case cases[] = {
      {"ab@r(1,xyz)c", 1023, "abc"},
      {"@m(2)xy", 1023, "xy"},
      {"a@mb", 1023, "ab"},  // the two bytes go even without "("
      {"a@r(never closed", 1023, "a"},
      {"@", 1023, "@"},
      {"abcdef", 4, "abcd"},
      {platform::FromUtf8("あい"), 3, platform::FromUtf8("あ")},  // a character is never cut
      {"x@r(" + platform::FromUtf8("ソ") + ")y", 1023, "xy"},  // stepped over whole
  };
  for (const Case& c : cases) EXPECT_EQ(text::StripMarkup(c.text, c.limit), c.stripped) << c.text;
}

// Lengths count from the "@". "@r(2,ab\r\n)" ends at 7, before the line break. A tag that is never
// closed runs to the end of the text.
TEST(TextMarkup, TagsEndAfterTheirParenthesisOrBeforeALineBreak) {
  struct Case {
    std::string text;
    size_t length;
  };
  const Case cases[] = {
      {"@r(2,ab)cd", 8}, {"@m(3)", 5}, {"@r(2,ab\r\n)", 7}, {"@r(2,ab", 7}, {"@m(", 3},
      {"@r(1," + platform::FromUtf8("ソ") + ")", 8},  // "ソ" ends in the byte of "\\": stepped over whole
  };
  for (const Case& c : cases) EXPECT_EQ(text::MarkupTagLength(c.text), c.length) << c.text;
}

// A "0x" prefix reads hexadecimal and a leading 0 reads octal, so "09" stops after its 0. Values
// outside 32 bits clamp to INT32_MAX or INT32_MIN. Text without digits gives 0.
TEST(TextMarkup, CountsAreReadInTheirBase) {
  struct Case {
    std::string text;
    int32_t value;
  };
  const Case cases[] = {
      {"12", 12},   {"  7,x", 7},  {"-3", -3},  {"+4", 4},           {"0x1F", 31},
      {"010", 8},   {"09", 0},     {"", 0},     {"abc", 0},          {"3abc", 3},
      {"99999999999", INT32_MAX},  {"-99999999999", INT32_MIN},      {"0x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(text::ParseMarkupCount(c.text), c.value) << c.text;
}

}  // namespace
