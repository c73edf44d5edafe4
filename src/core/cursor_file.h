// LoadCursorFile: a cursor from a ".cur", ".ico" or ".ani" file in the data archives or the game folder.
#pragma once

#include <string_view>

#include "platform/cursor.h"

namespace core {

// The cursor in the named file (code-page bytes): the archives first (FetchFile), else the file in the
// working directory. The bytes are decoded in memory; no file is written. Null when the name is empty,
// the file does not exist or is not a cursor; the caller then keeps the cursor it had. Any thread.
platform::CursorHandle LoadCursorFile(std::string_view name);

}  // namespace core
