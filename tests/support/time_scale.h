// How much longer the tests' time limits are than written: a slow build (ThreadSanitizer runs the program
// several times slower) and a busy machine need more time for the same run. Every limit a test or a
// helper here waits against (a run's timeout, the automation's wait-input and wait-frames limits, a
// polled condition's bound, ctest's time per entry) is multiplied by one factor: the build's base
// (MORV_TEST_TIME_BASE, set by CMakeLists.txt: 3 with ThreadSanitizer, 1 otherwise) times the environment's
// MORV_TEST_TIME_SCALE (a positive number such as 2 or 1.5; 1 when unset or empty). Only limits, whose
// running out is a failure, are scaled: what a test lets pass on purpose (the automation's `wait MS`, a
// held clock's step, the moment a run is killed at) stays as written.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace testsupport {

// The environment variable that scales every limit of the tests.
inline constexpr const char* TimeScaleVariable = "MORV_TEST_TIME_SCALE";

// The factor: the build's base times the environment's, read once. An environment value that is not a
// positive number counts as 1 here; the test programs refuse to start with it (CheckTimeScale).
double TimeScale();
// False, with a message on standard error, when the environment's value is not a positive number; the
// test programs' main asks before any test runs.
[[nodiscard]] bool CheckTimeScale();

// The environment's value as a factor: digits with an optional fraction ("3", "1.5"); an empty text is 1.
// Nothing for anything else, and for 0.
std::optional<double> ParseTimeScale(std::string_view text);

// A limit multiplied by a factor, rounded up, at most `ceiling`.
int64_t ScaleLimit(int64_t limit, double factor, int64_t ceiling);

// A limit of the tests multiplied by TimeScale().
std::chrono::milliseconds Scaled(std::chrono::milliseconds limit);
int ScaledMs(int limitMs);

}  // namespace testsupport
