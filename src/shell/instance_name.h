// The name of the single-instance lock of a game folder.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// At most this many bytes; a longer name keeps the end of the directory.
constexpr size_t InstanceNameLimit = 260;

// "Global\MorvSystemRunning-" followed by the directory with every separator byte turned into "_".
// When prefix and directory together reach the limit, only the last (limit - prefix length) bytes of the
// directory are kept, so that the name is exactly the limit long.
std::string BuildInstanceName(std::string_view directory);

}  // namespace shell
