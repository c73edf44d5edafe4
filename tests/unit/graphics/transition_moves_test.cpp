// The moving and graded transitions' geometry and the effects' displacements at chosen steps.
#include "graphics/transition_moves.h"

#include <gtest/gtest.h>

#include <string>
#include "transition_fixture.h"

namespace graphics {
namespace {

constexpr uint32_t Old = OldPixel;
constexpr uint32_t New = NewPixel;
using Trio = TransitionTrio;

TEST(TransitionSoftWipe, StepCountsAndTheRampOfARow) {
  EXPECT_EQ(SoftWipePositions(15, {0, 0, 640, 480}, 8).size(), 172u);
  EXPECT_EQ(SoftWipePositions(15, {0, 0, 640, 480}, 8).front(), -255);
  EXPECT_EQ(SoftWipePositions(15, {0, 0, 640, 480}, 8).back(), 1113);
  EXPECT_TRUE(SoftWipePositions(16, {5, 5, 5, 9}, 8).empty());
  // Kind 15, row 0, step 40 with b = 8: the run starts at -8 - 255 + 320 = 57: new up to 64, then n falls.
  Trio trio(400, 2);
  SoftWipeStep(15, trio.Pictures(), {0, 0, 400, 2}, 40, 8);
  EXPECT_EQ(trio.At(64, 0), New);                      // n = 256
  EXPECT_EQ(trio.At(65, 0), BlendPixel(Old, New, 255));
  EXPECT_EQ(trio.At(300, 0), BlendPixel(Old, New, 20));
  EXPECT_EQ(trio.At(319, 0), BlendPixel(Old, New, 1));
  EXPECT_EQ(trio.At(320, 0), Old);                     // past the run
  EXPECT_EQ(trio.At(64, 1), BlendPixel(Old, New, 255));  // the row below lags one pixel
  // Kind 16 at step 0: P = right; the ramp starts at P and runs off the rectangle.
  Trio ramp(400, 1);
  SoftWipeStep(16, ramp.Pictures(), {0, 0, 400, 1}, 30, 8);  // P = 160: old-to-new ramp at 160..414
  EXPECT_EQ(ramp.At(159, 0), Old);
  EXPECT_EQ(ramp.At(160, 0), BlendPixel(New, Old, 255));
  EXPECT_EQ(ramp.At(399, 0), BlendPixel(New, Old, 16));
  EXPECT_EQ(SoftWipeDue(15, {0, 0, 640, 480}, -255, 1000), 0u);
}

TEST(TransitionTiles, CountsSquaresAndAShuffleOfEveryTile) {
  EXPECT_EQ(TileCount({0, 0, 640, 480}, 64), 80);
  EXPECT_EQ(TileCount({0, 0, 640, 480}, 32), 300);
  EXPECT_EQ(TileColumns({100, 0, 640, 480}, 64), 9);
  const platform::Rect last = TileSquare({100, 0, 640, 480}, 64, 8);
  EXPECT_EQ(last.left, 612);
  EXPECT_EQ(TileCount({10, 10, 10, 50}, 64), 0);
  static int next = 0;
  next = 0;
  const std::vector<int32_t> order = ShuffledTileOrder(10, [] { return next++ * 7; });
  std::vector<int32_t> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
  // Entry i exchanged with entry (draw mod count) in turn: draws 0, 7, 14, 21, ...
  EXPECT_EQ(order, (std::vector<int32_t>{0, 3, 6, 1, 8, 5, 2, 9, 4, 7}));
  EXPECT_TRUE(ShuffledTileOrder(0, [] { return 3; }).empty());
}

TEST(TransitionQuarterSlide, OldQuartersMoveOutAndTheNewGrowsFromTheCentre) {
  // 8 × 8 with quarters of 4 × 4; kind 21 step 1 with steps of 1 pixel.
  Trio trio(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) trio.old.Row(y)[x] = static_cast<uint32_t>(y * 8 + x);
  QuarterSlideStep(21, trio.Pictures(), {0, 0, 8, 8}, 1, 1, 1);
  EXPECT_EQ(trio.At(0, 0), 8u);       // top-left one row higher
  EXPECT_EQ(trio.At(0, 2), New);      // new rows [hh - dy - sy, hh - dy) = [2, 3)
  EXPECT_EQ(trio.At(6, 0), 5u);       // top-right one column further right
  EXPECT_EQ(trio.At(5, 0), New);      // new columns [hw, hw + dx + sx) = [4, 6)
  EXPECT_EQ(trio.At(0, 4), 33u);      // bottom-left one column further left
  EXPECT_EQ(trio.At(3, 4), New);      // new columns [hw - dx, hw)
  EXPECT_EQ(trio.At(4, 6), 44u);      // bottom-right one row lower
  EXPECT_EQ(trio.At(4, 5), New);      // new rows [hh, hh + dy + sy) = [4, 6)
}

TEST(TransitionSplitWipe, StripsOfBothHalves) {
  struct Case {
    int32_t kind;
    int32_t count;
    int32_t k;
    platform::Rect first, second;
  };
  const platform::Rect rect{0, 0, 640, 480};
  const Case cases[] = {
      {23, 10, 1, {64, 0, 128, 240}, {512, 240, 576, 480}},
      {24, 10, 0, {576, 0, 640, 240}, {0, 240, 64, 480}},
      {25, 7, 0, {0, 0, 320, 64}, {320, 416, 640, 480}},
      {26, 7, 0, {0, 416, 320, 480}, {320, 0, 640, 64}},
      {27, 5, 4, {0, 0, 64, 480}, {576, 0, 640, 480}},
      {28, 3, 0, {0, 176, 640, 240}, {0, 240, 640, 304}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitWipeCount(c.kind, rect, 64), c.count) << c.kind;
    const auto strips = SplitWipeStrips(c.kind, rect, c.k, 64);
    for (int s = 0; s < 2; ++s) {
      const platform::Rect want = s == 0 ? c.first : c.second;
      EXPECT_EQ((std::array{strips[s].left, strips[s].top, strips[s].right, strips[s].bottom}),
                (std::array{want.left, want.top, want.right, want.bottom}))
          << "kind " << c.kind << " strip " << s;
    }
  }
  EXPECT_EQ(SplitWipeCount(27, {0, 0, 1, 480}, 64), 0);
}

TEST(TransitionSlideOut, TheOldPictureMovesByTheOffsetOverTheNew) {
  for (int32_t kind : {29, 30, 31, 32}) {
    Trio trio(10, 6);
    SlideOutStep(kind, trio.Pictures(), {0, 0, 10, 6}, 3);
    const bool horizontal = kind <= 30;
    EXPECT_EQ(SlideDistance(kind, {0, 0, 10, 6}), horizontal ? 10 : 6);
    const int newX = kind == 29 ? 9 : 0, newY = kind == 31 ? 5 : 0;
    const int oldX = kind == 30 ? 9 : 0, oldY = kind == 32 ? 5 : 0;
    EXPECT_EQ(trio.At(newX, newY), New) << kind;
    EXPECT_EQ(trio.At(oldX, oldY), Old) << kind;
  }
}

TEST(TransitionEffects, DisplacementsOfShakesAndJitters) {
  struct Case {
    int32_t kind, step, amplitude, dx, dy;
  };
  const Case cases[] = {
      {1, 0, 5, 0, 5},  {1, 1, 5, 0, -5}, {2, 2, 10, 10, 0}, {3, 0, 5, 5, -5}, {3, 1, 5, -5, 5},
      {4, 0, 5, -5, -5}, {4, 3, 5, 5, 5}, {5, 4, 5, -1, -1}, {5, 0, 5, -2, -2}, {6, 8, 5, -5, 2},
      {6, 9, 5, 0, -5}, {6, 10, 5, -2, 5}, {6, 11, -5, -5, 5}, {1, 0, -3, 0, -3},
  };
  for (const Case& c : cases) {
    const Displacement d = EffectDisplacement(c.kind, c.step, c.amplitude);
    EXPECT_EQ(d.dx, c.dx) << c.kind << " step " << c.step;
    EXPECT_EQ(d.dy, c.dy) << c.kind << " step " << c.step;
  }
  EXPECT_EQ(EffectStepCount(2), 4);
  EXPECT_EQ(EffectStepCount(6), 12);
  EXPECT_EQ(EffectStepCount(7), 0);
  Surface still, back;
  ASSERT_TRUE(still.CreateFilled(6, 4, New));
  ASSERT_TRUE(back.CreateFilled(6, 4, Old));
  ShakeStep(still, back, {2, -1});
  EXPECT_EQ(back.Row(0)[1] & 0xFFFFFF, 0u);  // black where nothing is drawn
  EXPECT_EQ(back.Row(3)[2] & 0xFFFFFF, 0u);
  EXPECT_EQ(back.Row(2)[2] & 0xFFFFFF, New);
}

}  // namespace
}  // namespace graphics
