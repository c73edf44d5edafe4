// Braces and labels: one walk over the finished code matches braces, gives labels their positions and
// finds each `if` without block; then the keyword arguments that must name a label are checked.
#include <string>
#include <vector>

#include "resources/script_texts.h"
#include "script/compiler_box.h"
#include "script/compiler_parser.h"

namespace script::compiler {

// One walk over the instructions: braces are matched, labels take their positions and each `if` looks
// for its block. The boxes keep their order: unmatched "{" first, then the label and `if` boxes in code
// order.
void Compiler::ResolveBracesAndLabels() {
  const size_t end = codeSize;
  std::vector<size_t> open;
  struct Later {
    bool repeatedLabel;  // else an `if` without block
    int32_t record;
  };
  std::vector<Later> later;
  for (size_t position = 0, next = 0; position < end; position = next) {
    const int32_t word = code[position];
    next = position + 1;
    if (word < 0 || static_cast<size_t>(word) >= recordCount) continue;
    const CodeRecord& record = records[word];
    if (record.type == CodeRecordType::Command) {
      next = position + InstructionLength(position, end);
      if (RecordTextIs(word, "if")) {
        const bool blockFollows = next < end && IsKeyword(code[next], "{");
        if (!blockFollows) later.push_back(Later{false, word});
      }
      continue;
    }
    if (record.type != CodeRecordType::Keyword) continue;
    // Each "{" holds the position of its matching "}" (or of the "{" of an "else" alternative right
    // after it); each "}" holds the position of its "{". "{", "}" and "else" are one-word instructions.
    if (RecordTextIs(word, "{")) {
      open.push_back(position);
    } else if (RecordTextIs(word, "}")) {
      if (!open.empty()) {
        const size_t p = open.back();
        open.pop_back();
        const bool elseFollows =
            position + 2 < end && IsKeyword(code[position + 1], "else") && IsKeyword(code[position + 2], "{");
        SetRecordValue(code[p], static_cast<int32_t>(elseFollows ? position + 2 : position));
        SetRecordValue(word, static_cast<int32_t>(p));
      }
    } else if (!RecordTextIs(word, "else")) {
      if (RecordValue(word) < 0) {
        SetRecordValue(word, static_cast<int32_t>(position));
      } else {
        later.push_back(Later{true, word});
      }
    }
  }
  // A "{" without its "}" keeps no target; the interpreter then finds no block there.
  for (size_t unmatched = 0; unmatched < open.size(); ++unmatched) ShowBox(resources::BraceMismatchText);
  for (const Later& box : later) {
    if (box.repeatedLabel) {
      ShowBox(FormatBoxText(resources::LabelRepetitionFormat, ScriptBytesForBox(RecordText(box.record)).c_str()));
    } else {
      ShowBox(resources::BraceMismatchText);
    }
  }
}

void Compiler::CheckLabelArguments() {
  const size_t end = codeSize;
  for (size_t position = 0, length = 0; position < end; position += length) {
    length = InstructionLength(position, end);
    const int32_t word = code[position];
    if (length == 1 || records[word].type != CodeRecordType::Command) continue;
    for (size_t k = 2; k < length; ++k) {
      const int32_t argument = code[position + k];
      if (argument < 0 || static_cast<size_t>(argument) >= recordCount) continue;
      if (records[argument].type != CodeRecordType::Keyword) continue;
      // The second argument of ScriptJump and ScriptCall names a label in another script.
      if (k == 3 && (RecordTextIs(word, "ScriptJump") || RecordTextIs(word, "ScriptCall"))) continue;
      if (RecordValue(argument) >= 0 || NamesNoLabel(argument)) continue;
      ShowBox(FormatBoxText(resources::LabelNotFoundFormat, ScriptBytesForBox(RecordText(argument)).c_str()));
    }
  }
}

}  // namespace script::compiler
