// Integer expressions and script numbers from arbitrary bytes: the evaluator and the number reader must
// never fault (no overflow, no division trap) whatever operands and signs arrive.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "script/expression.h"
#include "script/script_number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t consumed = 0;
  (void)script::ParseScriptNumber(text, &consumed);

  // Each item: one kind byte, then for an operand four value bytes, for an operator one sign byte.
  std::vector<script::ExpressionItem> items;
  size_t pos = 0;
  while (pos < size) {
    const uint8_t kind = data[pos++] % 3;
    if (kind == 0 && pos + 4 <= size) {
      int32_t value = 0;
      std::memcpy(&value, data + pos, 4);
      pos += 4;
      items.push_back({script::ExpressionItem::Kind::Operand, value, 0});
    } else if (kind == 1 && pos < size) {
      const char sign = static_cast<char>(data[pos++]);
      items.push_back(script::KeywordItem(std::string_view(&sign, 1)));
    } else {
      items.push_back({});
    }
  }
  (void)script::EvaluateIntegerExpression(items);
  return 0;
}
