#include "core/random.h"

#include <atomic>
#include <mutex>

namespace core {
namespace {

// Linear congruential generator with the constants of the C standard's sample rand(); a draw is bits
// 16 to 30 of the new state.
std::atomic<uint32_t> randomState{1};

constexpr uint32_t NextState(uint32_t state) { return state * 1103515245u + 12345u; }

// Largest value of two combined draws: 32767 * 65536 + 32767.
constexpr int64_t PairLimit = 2147450879;

// Seeding is rare: a mutex keeps the clock's seeding from overwriting a seed given at the same time.
std::mutex seedMutex;
bool seededExplicitly = false;  // guarded by seedMutex

}  // namespace

void SeedRandom(uint32_t seed) {
  std::lock_guard lock(seedMutex);
  seededExplicitly = true;
  randomState.store(seed, std::memory_order_relaxed);
}

void SeedRandomFromClock(uint32_t clockReading) {
  std::lock_guard lock(seedMutex);
  if (!seededExplicitly) randomState.store(clockReading, std::memory_order_relaxed);
}

int Random15() {
  uint32_t state = randomState.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    next = NextState(state);
  } while (!randomState.compare_exchange_weak(state, next, std::memory_order_relaxed));
  return static_cast<int>((next >> 16) & 0x7FFF);
}

int RandomInRange(int a, int b) {
  if (b <= a) return b;
  const int64_t n = static_cast<int64_t>(b) - a + 1;  // up to 2^32: 64-bit
  auto drawPair = [] {
    const int64_t high = Random15();  // the first draw is the high half
    const int64_t low = Random15();
    return high * 65536 + low;
  };
  int64_t v = drawPair();
  // Draws at the top of the range are drawn again so that every result is equally likely. For ranges
  // of more than half the pairs' span that would take ever more draws (and none ever ends once the
  // range reaches the span), so those take the first pair as it is.
  if (n <= PairLimit / 2) {
    while (v >= PairLimit - n) v = drawPair();
  }
  return static_cast<int>(a + v % n);
}

}  // namespace core
