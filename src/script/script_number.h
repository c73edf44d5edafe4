// Reading integer numbers out of script text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace script {

// Reads an integer the way a C string-to-long conversion with automatic base does on a 32-bit
// target: leading white space, an optional sign, then hexadecimal after "0x"/"0X", octal after a
// leading "0", decimal otherwise, as far as the digits go. A value beyond the signed 32-bit range
// saturates at INT32_MAX or INT32_MIN. Text without digits reads 0. When `consumed` is given it
// receives the number of bytes read (0 when no number was found).
int32_t ParseScriptNumber(std::string_view text, size_t* consumed = nullptr);

}  // namespace script
