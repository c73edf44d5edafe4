#include "script/assignment_command.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "script/argument_kinds.h"
#include "script/expression.h"
#include "script/expression_forms.h"
#include "script/instruction_loop.h"
#include "script/script_context.h"

namespace script {

namespace {

enum class ComputationKind { Integer, Text, NoValue };

// The argument records of the instruction at the frame's pc: where its argument words begin and how many of
// them it has inside the code, with the tables they index (taken once here, as every argument is looked up
// again while the expression is computed). A count of 0 when pc is not at a command.
struct ArgumentWords {
  const int32_t* first = nullptr;
  int32_t inside = 0;  // the argument count, or fewer when the code ends before the last argument word
  const CodeRecord* records = nullptr;
  uint32_t recordCount = 0;
};

// The `inside` argument words from `first`, all inside the frame's code, with the frame's records.
ArgumentWords WordsOf(const ScriptFrame& frame, const int32_t* first, int32_t inside) {
  return {first, inside, frame.script.Records().data(), static_cast<uint32_t>(frame.script.RecordCount())};
}

ArgumentWords ArgumentWordsOf(const ScriptFrame& frame) {
  const CodeRecord* command = RecordAt(frame, frame.pc);
  if (command == nullptr || command->type != CodeRecordType::Command) return {};
  const int64_t countPosition = static_cast<int64_t>(frame.pc) + 1;
  const int64_t codeCount = frame.script.CodeCount();
  if (countPosition >= codeCount) return {};
  const int32_t count = frame.script.Code()[static_cast<size_t>(countPosition)];
  return WordsOf(frame, frame.script.Code().data() + countPosition + 1,
                 static_cast<int32_t>(std::min<int64_t>(count, codeCount - countPosition - 1)));
}

// The record of argument `index`, or null when the instruction has no such argument (its word lies outside
// the code or names no record).
const CodeRecord* ArgumentAt(const ArgumentWords& words, int32_t index) {
  if (index < 0 || index >= words.inside) return nullptr;
  const auto recordIndex = static_cast<uint32_t>(words.first[index]);
  return recordIndex < words.recordCount ? &words.records[recordIndex] : nullptr;
}

ComputationKind KindOf(const CodeRecord* first) {
  if (first == nullptr) return ComputationKind::NoValue;
  if (IsIntegerKind(first->type)) return ComputationKind::Integer;
  if (IsTextKind(first->type)) return ComputationKind::Text;
  return ComputationKind::NoValue;
}

// False when the concatenation is empty.
bool Concatenate(const ArgumentWords& words, const Arguments& arguments, std::string& joined) {
  for (int32_t i = 0; i < arguments.Count(); ++i) {
    const CodeRecord* record = ArgumentAt(words, i);
    if (record == nullptr || !IsTextKind(record->type) || !arguments.IsText(i)) continue;
    joined.append(arguments.Text(i));
  }
  return !joined.empty();
}

// The part an argument takes: an integer-kind record is an operand (a table without index or an element
// outside its table has no cell and counts as 0), a keyword whose text begins with an operator sign is that
// operator, and every other argument is skipped.
[[gnu::always_inline]] inline uint8_t PartOf(const CodeRecord* record, const Arguments& arguments, int32_t index) {
  if (record == nullptr) return ArgumentPart::Skipped;
  if (IsIntegerKind(record->type)) return ArgumentPart::Operand;
  if (record->type != CodeRecordType::Keyword) return ArgumentPart::Skipped;
  const std::string_view text = arguments.Text(index);
  if (text.empty() || !IsOperatorSign(text[0])) return ArgumentPart::Skipped;
  return static_cast<uint8_t>(text[0]);
}

// Compute for every computation but one operator between two operands.
[[gnu::noinline]] int32_t ComputeInOrder(ScriptFrame& frame, const ArgumentWords& words, const Arguments& arguments) {
  const int32_t count = arguments.Count();
  if (count > MaxArgumentCells) {
    // More cells than an instruction hands over: only callers outside the interpreter get here.
    std::vector<ExpressionItem> items;
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t part = PartOf(ArgumentAt(words, i), arguments, i);
      if (part == ArgumentPart::Operand) items.push_back({ExpressionItem::Kind::Operand, arguments.Int(i), 0});
      if (part != ArgumentPart::Operand && part != ArgumentPart::Skipped) {
        items.push_back({ExpressionItem::Kind::Operator, 0, static_cast<char>(part)});
      }
    }
    return EvaluateIntegerExpression(items);
  }
  // The parts and the operands' values are taken in one pass over the arguments.
  std::array<uint8_t, MaxArgumentCells> parts;
  std::array<int32_t, MaxArgumentCells> values;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t part = PartOf(ArgumentAt(words, i), arguments, i);
    parts[static_cast<size_t>(i)] = part;
    values[static_cast<size_t>(i)] = part == ArgumentPart::Operand ? arguments.Int(i) : 0;
  }
  const std::span<const PostfixStep> steps =
      frame.expressionForms.Steps(std::span<const uint8_t>(parts.data(), static_cast<size_t>(count)));
  std::array<int32_t, MaxArgumentCells> stack;
  return RunPostfix(steps, [&values](uint32_t item) { return values[item]; }, stack);
}

// The value of an integer computation. The commonest, one operator between two operands (x + 1, a < b), has
// nothing to order: its postfix form is the two operands and then the operator, applied here at once, with
// no look at the other arguments' parts.
[[gnu::always_inline]] inline int32_t Compute(ScriptFrame& frame, const ArgumentWords& words,
                                              const Arguments& arguments) {
  if (arguments.Count() == 3) {
    const uint8_t sign = PartOf(ArgumentAt(words, 1), arguments, 1);
    if (sign != ArgumentPart::Operand && sign != ArgumentPart::Skipped &&
        PartOf(ArgumentAt(words, 0), arguments, 0) == ArgumentPart::Operand &&
        PartOf(ArgumentAt(words, 2), arguments, 2) == ArgumentPart::Operand) {
      return ApplyOperator(static_cast<char>(sign), arguments.Int(0), arguments.Int(2));
    }
  }
  return ComputeInOrder(frame, words, arguments);
}

// EvaluateAssignmentInPlace on the argument records `words` of the running instruction of `frame`.
[[gnu::always_inline]] inline bool EvaluateWithWords(ScriptFrame& frame, const ArgumentWords& words,
                                                     const Arguments& arguments, CommandResult& result) {
  const ComputationKind kind = KindOf(ArgumentAt(words, 0));
  if (kind == ComputationKind::NoValue) return true;
  if (arguments.Count() == 1) {
    if (kind == ComputationKind::Integer) {
      result.type = CommandResult::Integer;
      result.value = arguments.Int(0);
      return true;
    }
    if (!arguments.IsText(0)) return false;  // a named string never assigned: the target keeps its value
    result.type = CommandResult::Text;
    result.text.assign(arguments.Text(0));
    return true;
  }
  if (kind == ComputationKind::Text) {
    if (!Concatenate(words, arguments, result.text)) return false;
    result.type = CommandResult::Text;
    return true;
  }
  result.type = CommandResult::Integer;
  result.value = Compute(frame, words, arguments);
  return true;
}

void ClearResult(CommandResult& result) {
  result.type = CommandResult::None;
  result.value = 0;
  result.text.clear();
}

}  // namespace

bool EvaluateAssignmentInPlace(ScriptContext& context, const Arguments& arguments, CommandResult& result) {
  ClearResult(result);
  ScriptFrame* frame = context.topFrame;
  if (frame == nullptr) return true;  // no instruction: no value
  return EvaluateWithWords(*frame, ArgumentWordsOf(*frame), arguments, result);
}

bool EvaluateAssignmentOfWords(ScriptFrame& frame, const int32_t* argumentWords, int32_t count,
                               const Arguments& arguments, CommandResult& result) {
  ClearResult(result);
  return EvaluateWithWords(frame, WordsOf(frame, argumentWords, count), arguments, result);
}

CommandResultPtr EvaluateAssignment(ScriptContext& context, const Arguments& arguments) {
  auto result = std::make_unique<CommandResult>();
  if (!EvaluateAssignmentInPlace(context, arguments, *result)) return nullptr;
  return result;
}

void BindAssignmentCommand() {
  if (!BindCommand("=", EvaluateAssignment)) std::fprintf(stderr, "cannot bind the \"=\" command\n");
}

}  // namespace script
