#include "script/expression.h"

#include <vector>

namespace script {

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

size_t ToPostfix(std::span<const ExpressionItem> items, std::span<PostfixStep> out) {
  // An operator first moves every stacked operator of the same or a higher priority to the output, so the
  // stacked priorities rise strictly from the bottom: with three priorities the stack holds at most three.
  char operators[3];
  size_t stacked = 0;
  size_t count = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const ExpressionItem& item = items[i];
    if (item.kind == ExpressionItem::Kind::Operand) {
      out[count++] = {static_cast<uint32_t>(i), 0};
      continue;
    }
    if (item.kind != ExpressionItem::Kind::Operator || !IsOperatorSign(item.sign)) continue;
    const int priority = OperatorPriority(item.sign);
    while (stacked > 0 && OperatorPriority(operators[stacked - 1]) >= priority) out[count++] = {0, operators[--stacked]};
    operators[stacked++] = item.sign;
  }
  while (stacked > 0) out[count++] = {0, operators[--stacked]};
  return count;
}

int32_t EvaluateIntegerExpression(std::span<const ExpressionItem> items) {
  std::vector<PostfixStep> steps(items.size());
  std::vector<int32_t> stack(items.size());
  steps.resize(ToPostfix(items, steps));
  return RunPostfix(steps, [&items](uint32_t item) { return items[item].value; }, stack);
}

}  // namespace script
