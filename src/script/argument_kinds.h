// How commands tell the kinds of their arguments apart by the record behind each argument.
#pragma once

#include "script/compiled_script.h"

namespace script {

// NamedInt, IntConstant, FlagName, FlagElement, LocalInt.
bool IsIntegerKind(CodeRecordType type);
// StringValue, StringLiteral, StringVariable, StringElement, LocalString.
bool IsTextKind(CodeRecordType type);

}  // namespace script
