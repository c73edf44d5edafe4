// Opening a set of system libraries by soname and resolving the names a user needs from them: all or
// nothing, with one line on standard error about the first thing missing.
#include "platform/runtime_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using platform::OpenRuntimeLibraries;
using platform::RuntimeSymbol;

// The slots that OpenRuntimeLibraries fills. They start null so that a slot left unfilled can be
// seen.
struct MathFunctions {
  double (*cos)(double) = nullptr;
  double (*sqrt)(double) = nullptr;
  const char* (*zlibVersion)() = nullptr;
};

TEST(RuntimeLibraries, ResolveEachNameFromTheFirstLibraryThatHasIt) {
  MathFunctions table;
  // cos and sqrt come from libm; zlibVersion is found only in libz, so the search has to go past
  // the first library.
  const char* const libraries[] = {"libm.so.6", "libz.so.1"};
  // Each entry pairs a name with the address of the pointer to write, seen as void**.
  const RuntimeSymbol symbols[] = {{"cos", reinterpret_cast<void**>(&table.cos)},
                                   {"sqrt", reinterpret_cast<void**>(&table.sqrt)},
                                   {"zlibVersion", reinterpret_cast<void**>(&table.zlibVersion)}};
  // A successful open must write nothing to standard error.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(OpenRuntimeLibraries("test", libraries, symbols));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing to say";
  ASSERT_NE(table.cos, nullptr);
  // cos(0) and sqrt(16) are exact in floating point, so equality is a fair test.
  EXPECT_EQ(table.cos(0.0), 1.0);
  EXPECT_EQ(table.sqrt(16.0), 4.0);
  ASSERT_NE(table.zlibVersion, nullptr) << "found in the second library";
  EXPECT_NE(std::string(table.zlibVersion()), "");
}

TEST(RuntimeLibraries, AMissingLibraryOrNameMakesTheSetUnavailableAndIsSaidOnce) {
  struct Case {
    const char* what;
    std::vector<const char*> libraries;
    const char* missing;  // the name the report gives
  };
  // The first row fails on a library and the second on a name. In each row, the report must
  // contain the name in `missing`.
  const Case cases[] = {
      {"a library that is not installed", {"libm.so.6", "libmorv-no-such-library.so.0"},
       "libmorv-no-such-library.so.0"},
      {"a name no library has", {"libm.so.6"}, "morv_no_such_function"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Fresh null slots on each pass, so a value written in an earlier row cannot pass for this
    // one.
    double (*cos)(double) = nullptr;
    double (*absent)(double) = nullptr;
    const RuntimeSymbol symbols[] = {{"cos", reinterpret_cast<void**>(&cos)},
                                     {"morv_no_such_function", reinterpret_cast<void**>(&absent)}};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenRuntimeLibraries("Test device", k.libraries, symbols));
    const std::string said = testing::internal::GetCapturedStderr();
    // rfind from position 0 returning 0 is a prefix test.
    EXPECT_EQ(said.rfind("Test device: unavailable: ", 0), 0u) << said;
    EXPECT_NE(said.find(k.missing), std::string::npos) << said;
    // Exactly one newline means the report is a single line.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // cos resolves in libm, yet its slot stays null: nothing is handed out unless the whole set
    // resolves.
    EXPECT_EQ(cos, nullptr) << "nothing of an unavailable set is given out";
    EXPECT_EQ(absent, nullptr);
  }
}

}  // namespace
