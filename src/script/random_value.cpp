/*
 * Reduces masked 15-bit draws to a range by rejection, so each remainder is equally likely, and
 * builds the three forms of `Random` on top of that.
 */
#include "script/random_value.h"

namespace script {

namespace {

constexpr int32_t DrawLimit = 32767;
constexpr uint32_t WideSpan = 1u << 30;  // values of two 15-bit draws

int32_t OneDraw(const Draw15& draw) { return draw() & 0x7FFF; }

uint32_t TwoDraws(const Draw15& draw) {
  const uint32_t high = static_cast<uint32_t>(OneDraw(draw));
  const uint32_t low = static_cast<uint32_t>(OneDraw(draw));
  return (high << 15) | low;
}

}  // namespace

int32_t DrawModulo(int32_t size, const Draw15& draw) {
  if (size == 0) size = 1;
  const uint32_t magnitude = size < 0 ? 0u - static_cast<uint32_t>(size) : static_cast<uint32_t>(size);
  if (magnitude <= static_cast<uint32_t>(DrawLimit)) {
    // Example: size 10 gives limit 32767 - 7 = 32760, so draws from 32760 to 32767 are drawn
    // again.
    const int32_t limit = DrawLimit - (DrawLimit % size);
    int32_t value = OneDraw(draw);
    while (value >= limit) value = OneDraw(draw);
    return value % size;
  }
  // A draw is never negative, so its remainder by a negative size equals that by the magnitude.
  uint32_t value = TwoDraws(draw);
  // At 2^30 or more no retry is made, and the remainder is taken from the first two draws.
  if (magnitude < WideSpan) {
    const uint32_t limit = WideSpan - WideSpan % magnitude;
    while (value >= limit) value = TwoDraws(draw);
  }
  return static_cast<int32_t>(value % magnitude);
}

int32_t RandomValue(const Draw15& draw) { return OneDraw(draw); }

int32_t RandomValue(int32_t n, const Draw15& draw) {
  // Example: n = 5 gives size 6 and results 0 to 5. The addition wraps, so n = -1 gives size 0,
  // which is treated as 1.
  const int32_t size = static_cast<int32_t>(static_cast<uint32_t>(n) + 1u);
  return DrawModulo(size, draw);
}

int32_t RandomValue(int32_t a, int32_t b, const Draw15& draw) {
  const int32_t size = static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u);
  const uint32_t drawn = static_cast<uint32_t>(DrawModulo(size, draw));
  // Example: a = 1, b = 3 gives size 3, draws 0 to 2 and results 2 to 4.
  return static_cast<int32_t>(drawn + static_cast<uint32_t>(a) + 1u);
}

}  // namespace script
