#include "script/expression.h"

#include <vector>

namespace script {

bool IsOperatorSign(char c) {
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

ExpressionItem KeywordItem(std::string_view text) {
  ExpressionItem item;
  if (text.empty() || !IsOperatorSign(text[0])) return item;
  item.kind = ExpressionItem::Kind::Operator;
  item.sign = text[0];
  return item;
}

int OperatorPriority(char sign) {
  switch (sign) {
    case '*':
    case '/':
    case '%':
      return 9;
    case '+':
    case '-':
      return 8;
    case '<':
    case '=':
    case '>':
      return 7;
    default:
      return 0;
  }
}

int32_t ApplyOperator(char sign, int32_t left, int32_t right) {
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

int32_t EvaluateIntegerExpression(std::span<const ExpressionItem> items) {
  // Infix to postfix: operands go straight to the output, an operator first moves every stacked
  // operator of the same or a higher priority to the output.
  std::vector<ExpressionItem> postfix;
  std::vector<char> operators;
  postfix.reserve(items.size());
  for (const ExpressionItem& item : items) {
    if (item.kind == ExpressionItem::Kind::Operand) {
      postfix.push_back(item);
      continue;
    }
    if (item.kind != ExpressionItem::Kind::Operator || !IsOperatorSign(item.sign)) continue;
    const int priority = OperatorPriority(item.sign);
    while (!operators.empty() && OperatorPriority(operators.back()) >= priority) {
      postfix.push_back({ExpressionItem::Kind::Operator, 0, operators.back()});
      operators.pop_back();
    }
    operators.push_back(item.sign);
  }
  while (!operators.empty()) {
    postfix.push_back({ExpressionItem::Kind::Operator, 0, operators.back()});
    operators.pop_back();
  }

  std::vector<int32_t> values;
  values.reserve(postfix.size());
  auto pop = [&values]() -> int32_t {
    if (values.empty()) return 0;  // a missing operand counts as 0
    const int32_t v = values.back();
    values.pop_back();
    return v;
  };
  for (const ExpressionItem& item : postfix) {
    if (item.kind == ExpressionItem::Kind::Operand) {
      values.push_back(item.value);
      continue;
    }
    const int32_t right = pop();
    const int32_t left = pop();
    values.push_back(ApplyOperator(item.sign, left, right));
  }
  return values.empty() ? 0 : values.back();
}

}  // namespace script
