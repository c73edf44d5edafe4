// The arithmetic of Random (over a scripted sequence of draws) and of sin, cos and tan.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "script/random_value.h"
#include "script/trig_value.h"

namespace script {
namespace {

// Hands out the given draws in order and counts how many were taken; past the end it gives 0.
class ScriptedDraws {
 public:
  explicit ScriptedDraws(std::vector<int32_t> draws) : draws(std::move(draws)) {}
  Draw15 Source() {
    return [this]() { return taken < draws.size() ? draws[taken++] : (++taken, 0); };
  }
  size_t Taken() const { return taken; }

 private:
  std::vector<int32_t> draws;
  size_t taken = 0;
};

struct RandomCase {
  const char* what;
  int argumentCount;
  int32_t a;
  int32_t b;
  std::vector<int32_t> draws;
  int32_t expected;
  size_t drawsTaken;
};

TEST(RandomValue, FollowsTheDrawArithmetic) {
  const RandomCase cases[] = {
      {"no argument gives the draw", 0, 0, 0, {12345}, 12345, 1},
      {"Random(5) is draw mod 6", 1, 5, 0, {20}, 2, 1},
      // size 6: limit 32767 - 32767 % 6 = 32766; draws 32766 and 32767 are rejected
      {"Random(5) rejects draws at the limit", 1, 5, 0, {32766, 32767, 7}, 1, 3},
      {"Random(0) is always 0", 1, 0, 0, {32766}, 0, 1},
      {"Random(0) rejects 32767", 1, 0, 0, {32767, 9}, 0, 2},
      {"Random(1, 6) is a + 1 + draw mod 6", 2, 1, 6, {0}, 2, 1},
      {"Random(1, 6) upper end", 2, 1, 6, {5}, 7, 1},
      {"Random(-3, 3) size 7", 2, -3, 3, {13}, -3 + 1 + 6, 1},
      // negative size -4 (Random(-5)): limit 32767 - 3 = 32764, remainder truncated toward zero
      {"negative size uses truncating remainders", 1, -5, 0, {10}, 2, 1},
      {"negative size rejects at its limit", 1, -5, 0, {32764, 11}, 3, 2},
      {"Random(b, a) with a > b by more than one", 2, 10, 7, {9}, 9 % -2 + 10 + 1, 1},
      // an empty range counts as size 1: one draw, result 0 (n form) or a + 1 (pair form)
      {"Random(-1) counts as size 1", 1, -1, 0, {500}, 0, 1},
      {"Random(a, a - 1) counts as size 1", 2, 8, 7, {500}, 9, 1},
      {"Random(32766) keeps single draws", 1, 32766, 0, {32766}, 32766, 1},
      // size 32768 and more: two draws make a 30-bit value
      {"Random(32767) takes two draws", 1, 32767, 0, {1, 2}, (1 * 32768 + 2) % 32768, 2},
      {"Random(99999) takes two draws", 1, 99999, 0, {3, 4}, (3 * 32768 + 4) % 100000, 2},
      {"wide size rejects past its limit", 1, 99999, 0, {32767, 32767, 0, 5}, 5, 4},
      {"size beyond 2^30 takes the value as it is", 1, INT_MAX - 1, 0, {32767, 32767}, (1 << 30) - 1, 2},
      {"full 32-bit range wraps to size 0", 2, INT_MIN, INT_MAX, {77}, INT_MIN + 1, 1},
      {"negative wide size", 2, 0, -50000, {0, 7}, 7 + 1, 2},
      {"sum wraps past INT_MAX", 2, INT_MAX - 1, INT_MAX, {1}, INT_MIN, 1},
      {"draws are taken as 15 bits", 0, 0, 0, {0x18005}, 5, 1},
  };
  for (const RandomCase& c : cases) {
    ScriptedDraws draws(c.draws);
    int32_t value = 0;
    if (c.argumentCount == 0) value = RandomValue(draws.Source());
    if (c.argumentCount == 1) value = RandomValue(c.a, draws.Source());
    if (c.argumentCount == 2) value = RandomValue(c.a, c.b, draws.Source());
    EXPECT_EQ(value, c.expected) << c.what;
    EXPECT_EQ(draws.Taken(), c.drawsTaken) << c.what;
  }
}

TEST(RandomValue, StaysInsideItsRangeForEveryDraw) {
  for (int32_t n : {1, 5, 99, 32766}) {
    for (int32_t draw = 0; draw < 32767; draw += 7) {
      ScriptedDraws draws({draw, 0});
      const int32_t value = RandomValue(n, draws.Source());
      ASSERT_GE(value, 0) << n << " " << draw;
      ASSERT_LE(value, n) << n << " " << draw;
    }
  }
}

struct TrigCase {
  TrigFunction function;
  int32_t degrees;
  int32_t expected;
};

TEST(TrigValue, ScalesByThousandAndRoundsTheWayTheCommandsDo) {
  const TrigCase cases[] = {
      {TrigFunction::Sin, 30, 500},   {TrigFunction::Sin, -30, -499}, {TrigFunction::Cos, 180, -999},
      {TrigFunction::Tan, 45, 1000},  {TrigFunction::Sin, 0, 0},      {TrigFunction::Cos, 0, 1000},
      {TrigFunction::Sin, 90, 1000},  {TrigFunction::Cos, 90, 0},     {TrigFunction::Sin, 270, -999},
      {TrigFunction::Tan, -45, -999}, {TrigFunction::Tan, 0, 0},      {TrigFunction::Cos, 60, 500},
  };
  for (const TrigCase& c : cases) {
    EXPECT_EQ(TrigValue(c.function, c.degrees), c.expected)
        << static_cast<int>(c.function) << " " << c.degrees;
  }
}

TEST(TrigValue, TangentNearItsPoleKeepsTheLowBits) {
  // 90 degrees is just short of the pole with this factor: a large positive value, truncated to 64 bits.
  const double radians = 90 * 0.01745328888888889;
  const int64_t whole = static_cast<int64_t>(std::tan(radians) * 1000.0 + 0.4);
  EXPECT_GT(whole, INT32_MAX);
  EXPECT_EQ(TrigValue(TrigFunction::Tan, 90), static_cast<int32_t>(static_cast<uint32_t>(whole)));
  // Extreme arguments never fault.
  for (int32_t degrees : {INT_MAX, INT_MIN, 1000000007}) {
    (void)TrigValue(TrigFunction::Tan, degrees);
    EXPECT_GE(TrigValue(TrigFunction::Sin, degrees), -1000);
    EXPECT_LE(TrigValue(TrigFunction::Sin, degrees), 1000);
  }
}

}  // namespace
}  // namespace script
