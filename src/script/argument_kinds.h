// How commands tell the kinds of their arguments apart by the record behind each argument.
#pragma once

#include "script/compiled_script.h"

namespace script {

// NamedInt, IntConstant, FlagName, FlagElement, LocalInt.
constexpr bool IsIntegerKind(CodeRecordType type) {
  switch (type) {
    case CodeRecordType::NamedInt:
    case CodeRecordType::IntConstant:
    case CodeRecordType::FlagName:
    case CodeRecordType::FlagElement:
    case CodeRecordType::LocalInt:
      return true;
    default:
      return false;
  }
}

// StringValue, StringLiteral, StringVariable, StringElement, LocalString.
constexpr bool IsTextKind(CodeRecordType type) {
  switch (type) {
    case CodeRecordType::StringValue:
    case CodeRecordType::StringLiteral:
    case CodeRecordType::StringVariable:
    case CodeRecordType::StringElement:
    case CodeRecordType::LocalString:
      return true;
    default:
      return false;
  }
}

}  // namespace script
