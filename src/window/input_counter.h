// A counter of one key or button of the game window, as the waiting commands read it.
#pragma once

#include <atomic>
#include <cstdint>

namespace window {

// A consumer sees a new press while count differs from seen, and takes it by copying count into seen.
// Written by the UI thread (held, count) and read and acknowledged by the engine thread (seen), without a
// lock: each field is one atomic byte or word.
struct InputCounter {
  std::atomic<uint8_t> held{0};   // the key or button is down
  std::atomic<int32_t> count{0};  // presses or clicks since the start; never reset
  std::atomic<int32_t> seen{0};   // the count a consumer last took note of

  bool HasNewPress() const { return count.load() != seen.load(); }
  void TakePress() { seen.store(count.load()); }
};

}  // namespace window
