/*
 * Classifies an argument's code record by its type alone: IsIntegerKind answers true for the five
 * integer record types and IsTextKind for the five text ones, and both answer false for every
 * other type.
 */
#include "script/argument_kinds.h"

namespace script {

bool IsIntegerKind(CodeRecordType type) {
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

bool IsTextKind(CodeRecordType type) {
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
