// The arithmetic of the `sin`, `cos` and `tan` commands.
#pragma once

#include <cstdint>

namespace script {

enum class TrigFunction { Sin, Cos, Tan };

// The function at `degrees` (turned into radians with the factor 0.01745328888888889), times 1000,
// plus 0.4, truncated toward zero to 64 bits, of which the low 32 bits are kept. A value beyond the
// 64-bit range gives 0 (the low half of the integer-indefinite value).
int32_t TrigValue(TrigFunction function, int32_t degrees);

}  // namespace script
