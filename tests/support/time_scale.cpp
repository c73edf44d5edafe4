/*
 * Turns MORV_TEST_TIME_SCALE's text into a factor and multiplies test limits by it. ParseTimeScale
 * decides which texts are valid. CheckTimeScale runs that same parse so main can refuse to start
 * on a bad value. TimeScale multiplies the build's base by the parsed value once and caches the
 * result for the rest of the run. Scaled and ScaledMs pass each limit through ScaleLimit, which
 * rounds up and caps the result. Scaled caps at one day in milliseconds and ScaledMs caps at the
 * largest int.
 */
#include "support/time_scale.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#ifndef MORV_TEST_TIME_BASE
// A build that does not define the base gets unscaled limits.
#define MORV_TEST_TIME_BASE 1
#endif

namespace testsupport {

namespace {

// An unset variable comes back as an empty text, which ParseTimeScale reads as 1, so unset and
// empty behave alike.
const char* EnvironmentScale() {
  const char* text = std::getenv(TimeScaleVariable);
  return text != nullptr ? text : "";
}

}  // namespace

std::optional<double> ParseTimeScale(std::string_view text) {
  if (text.empty()) return 1.0;
  // The same form cmake/gtest_entries.cmake accepts: digits, then maybe a point and more digits.
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  auto digits = [](std::string_view part) {
    for (char c : part)
      if (c < '0' || c > '9') return false;
    return !part.empty();
  };
  // Rejected here: ".5" has an empty whole part, "1." has an empty fraction, and "+2", "-1" and
  // "1e3" contain a non-digit.
  if (!digits(whole) || (point != std::string_view::npos && !digits(fraction))) return std::nullopt;
  double value = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The value must be positive, so "0" and "0.000" give nothing even though their form is valid.
  if (problem != std::errc() || end != text.data() + text.size() || !(value > 0) || !std::isfinite(value))
    return std::nullopt;
  return value;
}

double TimeScale() {
  // The static is initialised on the first call only, so a later change to the environment has no
  // effect; an invalid value falls back to 1 here because main has already stopped the run.
  static const double factor = MORV_TEST_TIME_BASE * ParseTimeScale(EnvironmentScale()).value_or(1.0);
  return factor;
}

bool CheckTimeScale() {
  if (ParseTimeScale(EnvironmentScale())) return true;
  std::fprintf(stderr, "%s=\"%s\": the tests' time factor must be a positive number such as 2 or 1.5\n",
               TimeScaleVariable, EnvironmentScale());
  return false;
}

int64_t ScaleLimit(int64_t limit, double factor, int64_t ceiling) {
  // Rounding up keeps small limits from shrinking: 7 ms times 1.5 is 10.5, which becomes 11.
  const double scaled = std::ceil(static_cast<double>(limit) * factor);
  // The comparison is done in double before the cast, so a product too large for int64_t is never
  // converted; it becomes `ceiling` instead.
  return scaled >= static_cast<double>(ceiling) ? ceiling : static_cast<int64_t>(scaled);
}

std::chrono::milliseconds Scaled(std::chrono::milliseconds limit) {
  // A day is past any limit a test sets, and keeps the sum with the clock's reading far from overflow.
  constexpr int64_t Day = 24 * 60 * 60 * 1000;
  return std::chrono::milliseconds(ScaleLimit(limit.count(), TimeScale(), Day));
}

int ScaledMs(int limitMs) {
  // A ceiling of INT_MAX keeps the cast back to int in range whatever the factor.
  return static_cast<int>(ScaleLimit(limitMs, TimeScale(), std::numeric_limits<int>::max()));
}

}  // namespace testsupport
