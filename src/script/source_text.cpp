#include "script/source_text.h"

#include <cstring>

#include "platform/codepage.h"
#include "script/variables.h"

namespace script::source {

bool IsDelimiter(uint8_t byte) {
  return byte != 0 && std::strchr(" \"+-*=/()?^|&!%[]><;:{}", byte) != nullptr;
}

bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

size_t CharLength(std::string_view text, size_t index) {
  if (index + 1 < text.size() && platform::IsLeadByte(static_cast<uint8_t>(text[index]))) return 2;
  return 1;
}

size_t LiteralEnd(std::string_view text, size_t index) {
  size_t i = index + 1;
  while (i < text.size()) {
    if (text[i] == '"') return i + 1;
    i += CharLength(text, i);
  }
  return text.size();
}

size_t GroupEnd(std::string_view text, size_t index, char open, char close) {
  int64_t depth = 0;
  size_t i = index;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      i = LiteralEnd(text, i);
      continue;
    }
    if (c == open) {
      ++depth;
    } else if (c == close) {
      if (--depth == 0) return i + 1;
    }
    i += CharLength(text, i);
  }
  return text.size();
}

size_t WordEnd(std::string_view text, size_t index) {
  size_t i = index;
  while (i < text.size() && !IsDelimiter(static_cast<uint8_t>(text[i]))) i += CharLength(text, i);
  return i < text.size() ? i : text.size();
}

bool IsFlagTableName(std::string_view word) { return word == "Flag" || word == "GlobalFlag"; }

bool IsStringTableName(std::string_view word) { return word == "String" || word == "GlobalString"; }

bool IsNamedStringName(std::string_view word) { return NamedStringOfName(word) != NamedString::None; }

}  // namespace script::source
