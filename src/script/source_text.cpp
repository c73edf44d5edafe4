/*
 * A word is a named-string name whenever NamedStringOfName gives anything but None.
 */
#include "script/source_text.h"

#include "script/variables.h"

namespace script::source {

bool IsNamedStringName(std::string_view word) { return NamedStringOfName(word) != NamedString::None; }

}  // namespace script::source
