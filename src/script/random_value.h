// The arithmetic of the `Random` command over draws of a 15-bit generator.
#pragma once

#include <cstdint>
#include <functional>

namespace script {

// One draw of a 15-bit generator, 0 to 32767.
using Draw15 = std::function<int32_t()>;

// A draw reduced to a size: `draw mod size` with the remainder truncated toward zero (so a negative
// size gives 0 to |size| - 1 too). Sizes up to 32767 in magnitude take single draws and retry while
// the draw is not below 32767 - (32767 mod size), so they keep the generator's exact sequence. Larger
// sizes take two draws per try (a 30-bit value); a size of 0 counts as 1.
int32_t DrawModulo(int32_t size, const Draw15& draw);

// `Random` with no argument: one draw.
int32_t RandomValue(const Draw15& draw);
// `Random` (n): 0 to n (size n + 1).
int32_t RandomValue(int32_t n, const Draw15& draw);
// `Random` (a, b): one of the b - a + 1 values from a + 1 to b + 1. All sums wrap at 32 bits.
int32_t RandomValue(int32_t a, int32_t b, const Draw15& draw);

}  // namespace script
