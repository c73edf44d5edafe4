// The evaluable forms of integer expressions, kept with a running frame.
//
// An integer computation of the "=" command reads its arguments in source order as operands, operator
// signs and skipped arguments, and orders them as postfix steps by the operators' priorities. That order
// depends only on the part each argument takes (its shape), so it is worked out once per shape and kept
// here; every instruction of that shape reuses it and evaluating allocates nothing. Scripts have few shapes
// ("a = b", "a = b + c * d", ...), so the forms stay small however long the script is.
//
// The parts are given on every use: a local that became an integer or a text, or an operator whose text
// was overwritten, changes them, and the instruction simply finds the form of its new shape.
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
  // The postfix steps of an expression whose arguments take `parts` (one byte per argument, see
  // ArgumentPart); an operand step's item is the argument's index. Worked out on the first use of that
  // shape. Valid until the next call or Clear.
  std::span<const PostfixStep> Steps(std::span<const uint8_t> parts);

  // Forgets every form.
  void Clear();

 private:
  struct Form {
    uint64_t packed = 0;  // PackedOf the parts when there are at most MaxPackedParts, else 0
    uint32_t hash = 0;
    uint32_t partCount = 0;
    uint32_t partOffset = 0;  // first byte in `partBytes`
    uint32_t stepOffset = 0;  // first step in `steps`; partCount steps are reserved
    uint32_t stepCount = 0;
  };

  // Most shapes have a few parts: up to MaxPackedParts of them are packed into one word with their count
  // (never 0), which is hashed with one multiplication and compared in one step.
  static constexpr size_t MaxPackedParts = 7;
  static uint64_t PackedOf(std::span<const uint8_t> parts);
  static uint32_t HashOf(std::span<const uint8_t> parts);
  bool Matches(const Form& form, uint32_t hash, std::span<const uint8_t> parts) const;
  int32_t Add(uint64_t packed, uint32_t hash, std::span<const uint8_t> parts);
  // The slot that holds the form matching (found: true) or where it goes (found: false).
  template <typename IsMatch>
  size_t Probe(uint32_t hash, IsMatch isMatch, bool& found) const;
  void Grow();

  std::vector<Form> forms;
  std::vector<uint8_t> partBytes;
  std::vector<PostfixStep> steps;
  // Open addressing by hash: the form index + 1, 0 for an empty slot; a power of two, at most half full.
  std::vector<uint32_t> slots;
  std::vector<ExpressionItem> scratchItems;  // the parts as items while a form is built
};

}  // namespace script
