// The process's one pseudo-random generator: 15-bit draws, shared by the script commands, the
// particles and the transitions.
#pragma once

#include <cstdint>

namespace core {

// Starts the sequence again from the seed (the engine thread seeds it from the clock when it starts).
// Until then the generator runs as if seeded with 1.
void SeedRandom(uint32_t seed);
// The next draw, 0 to 32767. Safe to call from any thread; each draw is taken exactly once.
int Random15();
// A number from a to b inclusive, evenly spread; b itself when b <= a. Takes two draws or more.
int RandomInRange(int a, int b);

}  // namespace core
