// Loading a cursor from a ".cur" or ".ani" file, from the data archives or the game folder.
#pragma once

#include <string_view>

#include "core/system_record.h"

namespace core {

// The cursor in the named file (code-page bytes), or null when it cannot be loaded; the caller then keeps
// the cursor it had.
CursorHandle LoadCursorFile(std::string_view name);

}  // namespace core
