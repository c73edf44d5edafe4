#include "script/source_text.h"

#include "script/variables.h"

namespace script::source {

ByteClasses::ByteClasses(platform::CodePage codePage) {
  for (const char c : std::string_view(" \"+-*=/()?^|&!%[]><;:{}")) bits[static_cast<uint8_t>(c)] |= Delimiter;
  for (int byte = 0; byte < 256; ++byte) {
    if (platform::IsLeadByte(codePage, static_cast<uint8_t>(byte))) bits[static_cast<size_t>(byte)] |= Lead;
  }
}

bool IsNamedStringName(std::string_view word) { return NamedStringOfName(word) != NamedString::None; }

}  // namespace script::source
