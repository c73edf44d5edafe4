// Reading numbers out of script text: bases, signs and saturation at 32 bits.
#include <gtest/gtest.h>

#include <climits>

#include "script/script_number.h"

namespace script {
namespace {

struct NumberCase {
  const char* text;
  int32_t value;
  size_t consumed;
};

TEST(ScriptNumber, ReadsLikeAnAutomaticBaseConversion) {
  const NumberCase cases[] = {
      {"0", 0, 1},
      {"42", 42, 2},
      {"-42", -42, 3},
      {"+7", 7, 2},
      {"  12", 12, 4},
      {"0x1F", 31, 4},
      {"0XfF", 255, 4},
      {"-0x10", -16, 5},
      {"017", 15, 3},
      {"08", 0, 1},    // 8 is no octal digit
      {"0x", 0, 1},    // no hex digit after the prefix: only the 0 is read
      {"0xg", 0, 1},
      {"12abc", 12, 2},
      {"3.5", 3, 1},
      {"abc", 0, 0},
      {"-", 0, 0},
      {"", 0, 0},
      {"2147483647", INT_MAX, 10},
      {"2147483648", INT_MAX, 10},
      {"-2147483648", INT_MIN, 11},
      {"-2147483649", INT_MIN, 11},
      {"99999999999999999999", INT_MAX, 20},
      {"0xFFFFFFFF", INT_MAX, 10},
      {"0x80000000", INT_MAX, 10},
      {"-0x80000000", INT_MIN, 11},
      {"037777777777", INT_MAX, 12},
  };
  for (const NumberCase& c : cases) {
    size_t consumed = 99;
    EXPECT_EQ(ParseScriptNumber(c.text, &consumed), c.value) << c.text;
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }
}

TEST(ScriptNumber, StopsAtTheEndOfTheView) {
  const std::string_view text("123456", 3);
  EXPECT_EQ(ParseScriptNumber(text), 123);
}

}  // namespace
}  // namespace script
