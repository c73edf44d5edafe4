// The integer expression evaluator: operators, priorities, wrapping and division edge cases.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "script/expression.h"

namespace script {
namespace {

// Builds the items from a compact form: integers and single-character signs separated by blanks;
// "_" stands for an argument that takes no part (a text, an unassigned local, a label).
std::vector<ExpressionItem> Items(const std::string& text) {
  // Tokens are split on single blanks, and runs of blanks are skipped.
  std::vector<ExpressionItem> items;
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      ++pos;
      continue;
    }
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const std::string token = text.substr(pos, end - pos);
    pos = end;
    // A default ExpressionItem stands for an argument that takes no part in the calculation.
    if (token == "_") {
      items.push_back({});
    } else if (token.size() == 1 && IsOperatorSign(token[0])) {
      items.push_back(KeywordItem(token));
    } else {
      // The value is read with stoll and then narrowed, so -2147483648 can be written directly.
      items.push_back({ExpressionItem::Kind::Operand, static_cast<int32_t>(std::stoll(token)), 0});
    }
  }
  return items;
}

struct ExpressionCase {
  const char* expression;
  int32_t expected;
};

class ExpressionCases : public testing::TestWithParam<ExpressionCase> {};

TEST_P(ExpressionCases, Evaluates) {
  const ExpressionCase& c = GetParam();
  EXPECT_EQ(EvaluateIntegerExpression(Items(c.expression)), c.expected) << c.expression;
}

// Division truncates toward zero (-7 / 2 = -3). The remainder takes the dividend's sign (-7 % 3 =
// -1, 7 % -3 = 1). A zero divisor gives 0 for both "/" and "%".
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, ExpressionCases,
    testing::Values(ExpressionCase{"7 / 2", 3}, ExpressionCase{"-7 / 2", -3}, ExpressionCase{"0 / 5", 0},
                    ExpressionCase{"5 / 0", 0}, ExpressionCase{"7 % 3", 1}, ExpressionCase{"-7 % 3", -1},
                    ExpressionCase{"7 % -3", 1}, ExpressionCase{"7 % 0", 0}, ExpressionCase{"0 % 0", 0},
                    ExpressionCase{"6 * 7", 42}, ExpressionCase{"3 - 5", -2}));

// "*", "/" and "%" bind tighter than "+" and "-", which bind tighter than "<", ">" and "=".
// Operators of equal priority go left to right. Trace of the last row: 2 * 3 = 6, then 4 / 2 % 3 =
// 2, then 1 + 6 - 2 = 5.
INSTANTIATE_TEST_SUITE_P(
    Priorities, ExpressionCases,
    testing::Values(ExpressionCase{"2 + 3 * 4", 14}, ExpressionCase{"10 - 4 - 3", 3},
                    ExpressionCase{"1 + 2 = 3", 1}, ExpressionCase{"5 > 3 = 1", 1},
                    ExpressionCase{"100 / 10 / 5", 2}, ExpressionCase{"100 / 10 * 5", 50},
                    ExpressionCase{"17 % 5 * 3", 6}, ExpressionCase{"2 * 3 + 4 * 5", 26},
                    ExpressionCase{"1 < 2 + 0", 1}, ExpressionCase{"3 < 2", 0}, ExpressionCase{"3 > 2", 1},
                    ExpressionCase{"2 = 2", 1}, ExpressionCase{"2 = 3", 0},
                    ExpressionCase{"1 + 2 * 3 - 4 / 2 % 3", 5}));

// Results wrap at 32 bits. INT_MIN / -1 gives INT_MIN and INT_MIN % -1 gives 0 instead of
// trapping.
INSTANTIATE_TEST_SUITE_P(
    Wrapping, ExpressionCases,
    testing::Values(ExpressionCase{"2147483647 + 1", INT_MIN}, ExpressionCase{"-2147483648 - 1", INT_MAX},
                    ExpressionCase{"65536 * 65536", 0}, ExpressionCase{"2147483647 * 2", -2},
                    ExpressionCase{"-2147483648 / -1", INT_MIN}, ExpressionCase{"-2147483648 % -1", 0},
                    ExpressionCase{"-2147483648 * -1", INT_MIN}, ExpressionCase{"5 / -1", -5},
                    ExpressionCase{"-2147483648 / 2", -1073741824}));

// A missing operand counts as 0, so "5 +" is 5 + 0 and "- 5" is 0 - 5. Skipped items are ignored.
// When two operands stand side by side, only the later one is kept: "1 2 + 3" gives 2 + 3 = 5.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ExpressionCases,
    testing::Values(ExpressionCase{"", 0}, ExpressionCase{"42", 42}, ExpressionCase{"5 +", 5},
                    ExpressionCase{"5 + _", 5}, ExpressionCase{"- 5", -5}, ExpressionCase{"_ 4 * _ 3", 12},
                    ExpressionCase{"* /", 0}, ExpressionCase{"1 2", 2}, ExpressionCase{"7 _ - 2", 5},
                    ExpressionCase{"1 2 + 3", 5}));

// Only the first byte of the word decides. "<x" is the operator "<", while "^", "&", "{" and the
// empty word are not operators.
TEST(ExpressionKeywords, OperatorIsTheFirstByteOfAnOperatorWord) {
  struct Case {
    const char* text;
    bool isOperator;
    char sign;
  };
  const Case cases[] = {{"+", true, '+'}, {"-", true, '-'}, {"=", true, '='}, {"<x", true, '<'},
                        {"^", false, 0},  {"lab", false, 0}, {"", false, 0},  {"{", false, 0},
                        {"&", false, 0},  {"%", true, '%'}};
  for (const Case& c : cases) {
    const ExpressionItem item = KeywordItem(c.text);
    EXPECT_EQ(item.kind == ExpressionItem::Kind::Operator, c.isOperator) << c.text;
    if (c.isOperator) {
      EXPECT_EQ(item.sign, c.sign) << c.text;
    }
  }
}

}  // namespace
}  // namespace script
