#include "core/cursor_file.h"

namespace core {

// Cursor files are not read yet: every name reads as a file that cannot be loaded, so the standard arrow
// (or no select cursor) stays in place. The cursor reader fills this in.
CursorHandle LoadCursorFile(std::string_view name) { return nullptr; }

}  // namespace core
