// The evaluable forms of one loaded script's integer expressions, kept with its frame.
//
// An integer computation of the "=" command reads its arguments in source order as operands, operator
// signs and skipped arguments, and orders them as postfix steps by the operators' priorities. That order
// depends only on the part each argument takes, so it is worked out once per "=" instruction and kept here,
// keyed by the instruction's code position; later runs of the instruction reuse it and allocate nothing.
//
// The parts are given again on every use and compared with the kept ones: a local that became an integer
// or a text, or an operator whose text was overwritten, changes them, and the form is rebuilt in place.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "script/expression.h"

namespace script {

// The part one argument takes in an integer expression, as one byte: ArgumentPart::Skipped,
// ArgumentPart::Operand, or the operator's sign itself (one of * / % + - < = >).
namespace ArgumentPart {
constexpr uint8_t Skipped = 0;
constexpr uint8_t Operand = 1;
}  // namespace ArgumentPart

class ExpressionForms {
 public:
  // The postfix steps of the expression at code position `position` whose arguments take `parts` (one
  // byte per argument, see ArgumentPart); an operand step's item is the argument's index. Worked out on the
  // first use at that position and again whenever the parts differ from the kept ones. Valid until the
  // next call or Clear.
  std::span<const PostfixStep> Steps(int32_t position, std::span<const uint8_t> parts);

  // Forgets every form (the frame was given another script, of `codeWords` words: forms are found by
  // position below that).
  void Clear(size_t codeWords = 0);

 private:
  struct Form {
    int32_t position = -1;
    uint32_t partCount = 0;   // arguments of the instruction
    uint32_t partOffset = 0;  // first byte in `partBytes`
    uint32_t stepOffset = 0;  // first step in `steps`; partCount steps are reserved
    uint32_t stepCount = 0;
  };

  // Index into `forms` of the form at the position, or -1.
  int32_t Find(int32_t position) const {
    if (position < 0 || static_cast<size_t>(position) >= formAt.size()) return -1;
    return static_cast<int32_t>(formAt[static_cast<size_t>(position)]) - 1;
  }
  void Insert(int32_t position, int32_t formIndex);
  void Build(Form& form, std::span<const uint8_t> parts);

  std::vector<Form> forms;
  std::vector<uint8_t> partBytes;
  std::vector<PostfixStep> steps;
  // By code position: the form index + 1, 0 for none. Made at the first form with one entry per code
  // word of the script; grows past that only for positions beyond it.
  std::vector<uint32_t> formAt;
  size_t codeWords = 0;
  std::vector<ExpressionItem> scratchItems;  // the parts as items while a form is built
};

}  // namespace script
