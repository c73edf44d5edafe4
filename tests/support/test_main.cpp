// Entry point of every test program: the Japanese edition unless a test selects another.
#include <gtest/gtest.h>
#include <sys/single_threaded.h>

#include <cstdlib>
#include <fstream>

#include "resources/edition.h"
#include "support/time_scale.h"

int main(int argc, char** argv) {
  // Every limit the tests wait against is scaled by the time factor: a mistyped one must not pass unseen.
  if (!testsupport::CheckTimeScale()) return 2;
  resources::SelectEdition(resources::Edition::Japanese);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // When the run started a thread (the C library's flag stays cleared from the first one on), it leaves a
  // mark at the path the environment names: `make test` runs the marked suites again under
  // ThreadSanitizer, and skips those that never left one thread, since they can show no race.
  if (const char* mark = std::getenv("MORV_THREAD_MARK"); mark != nullptr && !__libc_single_threaded)
    std::ofstream(mark) << "threaded\n";
  return result;
}
