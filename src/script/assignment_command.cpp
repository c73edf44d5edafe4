#include "script/assignment_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "script/argument_kinds.h"
#include "script/expression.h"
#include "script/instruction_loop.h"
#include "script/script_context.h"

namespace script {

namespace {

enum class ComputationKind { Integer, Text, NoValue };

// The record of an argument of the running instruction; null without a frame or such an argument.
const CodeRecord* TopArgumentRecord(const ScriptContext& context, int32_t index) {
  if (context.topFrame == nullptr) return nullptr;
  return ArgumentRecord(*context.topFrame, index);
}

ComputationKind KindOf(const CodeRecord* first) {
  if (first == nullptr) return ComputationKind::NoValue;
  if (IsIntegerKind(first->type)) return ComputationKind::Integer;
  if (IsTextKind(first->type)) return ComputationKind::Text;
  return ComputationKind::NoValue;
}

CommandResultPtr Concatenate(const ScriptContext& context, const Arguments& arguments) {
  std::string joined;
  for (int32_t i = 0; i < arguments.Count(); ++i) {
    const CodeRecord* record = TopArgumentRecord(context, i);
    if (record == nullptr || !IsTextKind(record->type) || !arguments.IsText(i)) continue;
    joined.append(arguments.Text(i));
  }
  if (joined.empty()) return nullptr;
  return CommandResult::MakeText(joined);
}

int32_t Compute(const ScriptContext& context, const Arguments& arguments) {
  std::vector<ExpressionItem> items;
  items.reserve(static_cast<size_t>(arguments.Count()));
  for (int32_t i = 0; i < arguments.Count(); ++i) {
    const CodeRecord* record = TopArgumentRecord(context, i);
    if (record == nullptr) continue;
    if (IsIntegerKind(record->type)) {
      // A table without index or an element outside its table has no cell: it counts as 0.
      items.push_back({ExpressionItem::Kind::Operand, arguments.Int(i), 0});
      continue;
    }
    if (record->type == CodeRecordType::Keyword) items.push_back(KeywordItem(arguments.Text(i)));
  }
  return EvaluateIntegerExpression(items);
}

}  // namespace

CommandResultPtr EvaluateAssignment(ScriptContext& context, const Arguments& arguments) {
  const ComputationKind kind = KindOf(TopArgumentRecord(context, 0));
  if (kind == ComputationKind::NoValue) return CommandResult::MakeNone();
  if (arguments.Count() == 1) {
    if (kind == ComputationKind::Integer) return CommandResult::MakeInteger(arguments.Int(0));
    if (!arguments.IsText(0)) return nullptr;  // a named string never assigned: the target keeps its value
    return CommandResult::MakeText(arguments.Text(0));
  }
  if (kind == ComputationKind::Text) return Concatenate(context, arguments);
  return CommandResult::MakeInteger(Compute(context, arguments));
}

void BindAssignmentCommand() {
  if (!BindCommand("=", EvaluateAssignment)) std::fprintf(stderr, "cannot bind the \"=\" command\n");
}

}  // namespace script
