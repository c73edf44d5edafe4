#include "script/trig_value.h"

#include <cmath>

namespace script {

int32_t TrigValue(TrigFunction function, int32_t degrees) {
  const double radians = static_cast<double>(degrees) * 0.01745328888888889;
  double value = 0;
  switch (function) {
    case TrigFunction::Sin:
      value = std::sin(radians);
      break;
    case TrigFunction::Cos:
      value = std::cos(radians);
      break;
    case TrigFunction::Tan:
      value = std::tan(radians);
      break;
  }
  value = value * 1000.0 + 0.4;
  // Only values strictly inside the signed 64-bit range convert; anything else (and NaN) is 0.
  if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return 0;
  const int64_t whole = static_cast<int64_t>(value);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

}  // namespace script
