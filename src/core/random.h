// The process's one pseudo-random generator: 15-bit draws, shared by the script commands, the
// particles and the transitions. The engine thread and the frame thread both draw from it; every draw
// takes the next number of the one sequence, so a seeded run whose threads draw in the same order draws
// the same numbers.
#pragma once

#include <cstdint>

namespace core {

// Starts the sequence again from the seed (a headless run's "seed N" calls it). Until the first seeding the
// generator runs as if seeded with 1.
void SeedRandom(uint32_t seed);
// The engine thread's seeding from the clock when it starts: the same as SeedRandom, except that it does
// nothing once SeedRandom has been called, so a seed given before the engine started keeps its sequence.
void SeedRandomFromClock(uint32_t clockReading);
// The next draw, 0 to 32767. Safe to call from any thread; each draw is taken exactly once.
int Random15();
// A number from a to b inclusive, evenly spread; b itself when b <= a. Takes two draws or more.
int RandomInRange(int a, int b);

}  // namespace core
