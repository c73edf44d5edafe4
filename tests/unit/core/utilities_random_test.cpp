// The shared 15-bit generator and numbers in a range.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <thread>
#include <vector>

#include "core/random.h"

namespace {

// Reseeding with the same value must replay the same 100 draws, and seed 54321 must then give a
// first draw other than seed 12345's.
TEST(RandomTest, SeedRepeatsTheSequence) {
  std::vector<int> first;
  std::vector<int> second;
  core::SeedRandom(12345);
  for (int i = 0; i < 100; ++i) first.push_back(core::Random15());
  core::SeedRandom(12345);
  for (int i = 0; i < 100; ++i) second.push_back(core::Random15());
  EXPECT_EQ(first, second);
  core::SeedRandom(54321);
  EXPECT_NE(core::Random15(), first[0]);
}

// Once a seed has been given, SeedRandomFromClock must leave the sequence alone, so the next draw
// is still the first draw of seed 12345.
TEST(RandomTest, TheClocksSeedingGivesWayToAGivenSeed) {
  core::SeedRandom(12345);
  const int expected = core::Random15();
  core::SeedRandom(12345);
  core::SeedRandomFromClock(999);  // the engine thread starting after "seed 12345"
  EXPECT_EQ(core::Random15(), expected);
}

TEST(RandomTest, DrawsCoverFifteenBits) {
  core::SeedRandom(7);
  int lowest = INT_MAX;
  int highest = INT_MIN;
  int odd = 0;
  for (int i = 0; i < 20000; ++i) {
    const int v = core::Random15();
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    // Counts odd results, so a stuck or lopsided low bit shows up.
    odd += v & 1;
  }
  EXPECT_GE(lowest, 0);
  EXPECT_LE(highest, 32767);
  // After 20000 draws the extremes must come within 100 of both ends of 0..32767, and the odd
  // count within 1000 of the expected 10000.
  EXPECT_LT(lowest, 100);
  EXPECT_GT(highest, 32667);
  EXPECT_GT(odd, 9000);
  EXPECT_LT(odd, 11000);
}

TEST(RandomTest, RangeEndsAndEmptyRanges) {
  struct Case {
    int a;
    int b;
    int expected;
  };
  // No seed is set first, so each result must follow from a and b alone: whenever b is not above a
  // the result is b, even for INT_MAX down to INT_MIN.
  const Case cases[] = {{5, 5, 5}, {7, 3, 3}, {0, -1, -1}, {INT_MAX, INT_MIN, INT_MIN}, {INT_MIN, INT_MIN, INT_MIN}};
  for (const Case& c : cases) EXPECT_EQ(core::RandomInRange(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(RandomTest, RangesStayInsideAndAreEven) {
  struct Case {
    int a;
    int b;
  };
  const Case cases[] = {{0, 1}, {-50, 100}, {-1, 2}, {0, 1000}, {-800, 1600}};
  core::SeedRandom(2004);
  for (const Case& c : cases) {
    // For {-50, 100}, n is 151 values and there are 30200 draws, about 200 for each value.
    const int n = c.b - c.a + 1;
    std::vector<int> counts(n, 0);
    const int draws = n * 200;
    for (int i = 0; i < draws; ++i) {
      const int v = core::RandomInRange(c.a, c.b);
      ASSERT_GE(v, c.a);
      ASSERT_LE(v, c.b);
      ++counts[v - c.a];
    }
    // Every value turns up, none far more often than its share of 200.
    EXPECT_GT(*std::min_element(counts.begin(), counts.end()), 110) << c.a << " " << c.b;
    EXPECT_LT(*std::max_element(counts.begin(), counts.end()), 300) << c.a << " " << c.b;
  }
}

// A span such as INT_MIN..INT_MAX holds 2^32 values, more than b - a + 1 can count in an int;
// these draws need only end and stay inside the bounds.
TEST(RandomTest, HugeRangesEnd) {
  struct Case {
    int a;
    int b;
  };
  const Case cases[] = {{INT_MIN, INT_MAX}, {0, INT_MAX - 1}, {-1073725439, 1073725439}, {0, 1073725439}};
  core::SeedRandom(1);
  for (const Case& c : cases) {
    for (int i = 0; i < 100; ++i) {
      const int v = core::RandomInRange(c.a, c.b);
      EXPECT_GE(v, c.a);
      EXPECT_LE(v, c.b);
    }
  }
}

// The 40000 draws that two threads make after seed 99 must, sorted together, equal the 40000 a
// single thread makes, so no draw is lost or handed out twice.
TEST(RandomTest, EveryDrawIsTakenOnceAcrossThreads) {
  constexpr int perThread = 20000;
  core::SeedRandom(99);
  std::vector<int> expected;
  for (int i = 0; i < 2 * perThread; ++i) expected.push_back(core::Random15());
  core::SeedRandom(99);
  std::vector<int> a;
  std::vector<int> b;
  std::thread first([&] {
    for (int i = 0; i < perThread; ++i) a.push_back(core::Random15());
  });
  std::thread second([&] {
    for (int i = 0; i < perThread; ++i) b.push_back(core::Random15());
  });
  first.join();
  second.join();
  // Sorting both sides ignores how the two threads interleave.
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(a, expected);
}

}  // namespace
