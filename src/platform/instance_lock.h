// The single-instance lock: one program per game folder.
#pragma once

#include <string_view>

namespace platform {

// Takes the lock of the given name in one atomic step (create-or-fail). False when another living
// process holds it. The lock goes away with the process, also when it dies. The name may hold any bytes;
// it is turned into a file name under $XDG_RUNTIME_DIR (or /tmp).
[[nodiscard]] bool AcquireInstanceLock(std::string_view name);
// Gives the lock up (for the release at shutdown).
void ReleaseInstanceLock();

}  // namespace platform
