// The integer expression evaluator behind the "=" command: operators, priorities and arithmetic.
//
// An integer expression arrives as the arguments of one "=" call in source order: operands (the
// integers of the arguments), operator signs (keyword arguments), and arguments that take no part
// (texts, unassigned locals, other keywords). All arithmetic wraps at 32 bits.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace script {

// One argument of an integer expression as the evaluator sees it.
struct ExpressionItem {
  enum class Kind : uint8_t { Operand, Operator, Skipped };
  Kind kind = Kind::Skipped;
  int32_t value = 0;  // the operand's value (Operand only)
  char sign = 0;      // one of * / % + - < = > (Operator only)
};

// True for the eight operator signs * / % + - < = >. Inline, as ApplyOperator below: both are asked for every
// argument and operator of an expression.
inline bool IsOperatorSign(char c) {
  switch (c) {
    case '*':
    case '/':
    case '%':
    case '+':
    case '-':
    case '<':
    case '=':
    case '>':
      return true;
    default:
      return false;
  }
}

// How a keyword argument takes part: an Operator with the first byte of the text as its sign when
// that byte is an operator sign, otherwise Skipped.
ExpressionItem KeywordItem(std::string_view text);

// 9 for * / %, 8 for + -, 7 for < = >, 0 for anything else.
int OperatorPriority(char sign);

// One operator on two values: + - * wrap at 32 bits; / truncates toward zero and gives 0 when either
// operand is 0; % has the sign of the left operand and gives 0 for a right operand of 0;
// INT32_MIN / -1 gives INT32_MIN and INT32_MIN % -1 gives 0; < = > give 1 or 0. Always inline: the compiler
// would otherwise call it where an assignment applies one operator between two operands at once.
[[gnu::always_inline]] inline int32_t ApplyOperator(char sign, int32_t left, int32_t right) {
  const uint32_t l = static_cast<uint32_t>(left);
  const uint32_t r = static_cast<uint32_t>(right);
  switch (sign) {
    case '+':
      return static_cast<int32_t>(l + r);
    case '-':
      return static_cast<int32_t>(l - r);
    case '*':
      return static_cast<int32_t>(l * r);
    case '/':
      if (left == 0 || right == 0) return 0;
      if (right == -1) return static_cast<int32_t>(0u - l);  // INT32_MIN / -1 stays INT32_MIN
      return left / right;
    case '%':
      if (right == 0 || right == -1) return 0;
      return left % right;
    case '<':
      return left < right ? 1 : 0;
    case '>':
      return left > right ? 1 : 0;
    case '=':
      return left == right ? 1 : 0;
    default:
      return 0;
  }
}

// One step of an expression in postfix order: push the value of item `item`, or, when `sign` is not 0,
// take the right and then the left value off the top and push the sign applied to them.
struct PostfixStep {
  uint32_t item = 0;  // index of the operand among the items (operand steps)
  char sign = 0;      // the operator sign; 0 for an operand step
};

// Orders the operands and operators of `items` (infix, source order) as postfix steps with the priorities
// above, equal priorities grouping from the left; skipped items give no step. Only the kinds and signs of
// the items are read, so the steps serve every evaluation of items of the same shape. `out` must hold
// items.size() steps; returns the number written. Allocates nothing.
size_t ToPostfix(std::span<const ExpressionItem> items, std::span<PostfixStep> out);

// Runs postfix steps. `valueOf(item)` gives the value of an operand step's item; `stack` must hold one
// value per operand step. An operator that lacks an operand takes 0 in its place; an empty program is 0.
// When operands are left over, the result is the last value computed (the top of the value stack).
template <typename OperandValue>
int32_t RunPostfix(std::span<const PostfixStep> steps, OperandValue&& valueOf, std::span<int32_t> stack) {
  size_t depth = 0;
  for (const PostfixStep& step : steps) {
    if (step.sign == 0) {
      stack[depth++] = valueOf(step.item);
      continue;
    }
    const int32_t right = depth > 0 ? stack[--depth] : 0;  // a missing operand counts as 0
    const int32_t left = depth > 0 ? stack[--depth] : 0;
    stack[depth++] = ApplyOperator(step.sign, left, right);
  }
  return depth > 0 ? stack[depth - 1] : 0;
}

// Evaluates the items as an infix expression: ToPostfix, then RunPostfix with the operands' values.
int32_t EvaluateIntegerExpression(std::span<const ExpressionItem> items);

}  // namespace script
