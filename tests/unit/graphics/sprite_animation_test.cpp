// Sprite animation as the layer tick plays it: which cell is shown after explicit elapsed times, for every
// mode, jumps and switches, and frame lists that could spin.
#include "graphics/sprite.h"

#include <gtest/gtest.h>

#include <climits>

#include "graphics/layer_manager.h"
#include "graphics/rect_math.h"
#include "layer_fixture.h"

using graphics::CountdownNever;
using graphics::GraphicLayer;
using graphics::GraphicLayerManager;
using graphics::Sprite;

namespace {

// A visible layer holding one sprite that plays character 0 of a picture with the given frame table.
struct Stage {
  // The manager is declared first so it exists before layer is filled in.
  GraphicLayerManager manager;
  std::unique_ptr<graphics::Surface> picture;
  GraphicLayer* layer = nullptr;
  Sprite* sprite = nullptr;

  // If SetFromCharacter refuses the character, sprite stays null; every test asserts on that
  // before using it.
  Stage(const std::vector<FrameRecord>& records, int32_t mode, int32_t character = 0) {
    picture = MakeFramedSurface(64, 64, records);
    layer = manager.CreateLayer(1);
    layer->visible = 1;
    auto made = std::make_unique<Sprite>();
    if (!made->SetFromCharacter(picture.get(), character, 0, 0, mode, 1)) return;
    sprite = made.get();
    EXPECT_TRUE(layer->AttachSprite(std::move(made)));
  }
  bool Tick(uint32_t elapsed) { return manager.Tick(elapsed); }
  // A cell's x is unique in every list here, so the source rectangle's left edge tells which cell
  // is shown.
  int32_t ShownCellX() const { return sprite->sourceRect.left; }
};

// Three cells of 100 ms at x = 0, 10, 20.
const std::vector<FrameRecord> threeCells = {Cell(0, 0, 8, 8, 100), Cell(10, 0, 8, 8, 100), Cell(20, 0, 8, 8, 100)};

struct PlayCase {
  const char* what;
  std::vector<FrameRecord> records;
  int32_t mode;
  std::vector<uint32_t> ticks;  // elapsed ms of each tick
  int32_t frameIndex;           // where it stands afterwards
  int32_t countdown;
  int32_t shownX;               // left edge of the shown cell
};

// "loop drops the overshoot": 100 - 250 = -150 moves one frame and the countdown restarts at 100.
// "carry keeps the overshoot": -150 + 100 = -50 on frame 1, then + 100 = 50 on frame 2. Seven
// ticks of 16 are 112 ms: frame 1, with 100 - 12 = 88 left. An unknown mode only counts down, 100
// - 1000 = -900. CountdownNever marks a play that has ended.
const PlayCase playCases[] = {
    {"loop drops the overshoot", threeCells, 2, {250}, 1, 100, 10},
    {"loop wraps to frame 0", threeCells, 2, {100, 100, 100}, 0, 100, 0},
    {"mode 6 is mode 2", threeCells, 6, {250}, 1, 100, 10},
    {"carry keeps the overshoot", threeCells, 102, {250}, 2, 50, 20},
    {"carry over many ticks", threeCells, 102, {16, 16, 16, 16, 16, 16, 16}, 1, 88, 10},
    {"backwards loop", threeCells, 3, {100}, 2, 100, 20},
    {"backwards carry", threeCells, 103, {250}, 1, 50, 10},
    {"play once stays on the last frame", threeCells, 4, {100, 100, 100, 5000}, 2, CountdownNever, 20},
    {"play once backwards starts on the last frame", threeCells, 5, {}, 2, 100, 20},
    {"play once backwards ends on frame 0", threeCells, 5, {100, 100, 100}, 0, CountdownNever, 0},
    {"still mode never moves", threeCells, 0, {1000}, 0, 100, 0},
    {"mode 1 never moves", threeCells, 1, {1000}, 0, 100, 0},
    {"unknown mode steps nowhere", threeCells, 9, {1000}, 0, -900, 0},
    {"a jump goes straight back", {Cell(0, 0, 8, 8, 100), Jump(0)}, 2, {100}, 0, 100, 0},
    {"a frame's mode turns the loop into play once",
     {Cell(0, 0, 8, 8, 100), Cell(10, 0, 8, 8, 100, 4), Cell(20, 0, 8, 8, 100)}, 2, {100, 100, 100, 100}, 2,
     CountdownNever, 20},
    {"a single frame is shown for ever", {Cell(30, 0, 8, 8, 100)}, 2, {50, 5000}, 0, CountdownNever, 30},
    {"zero-length frames are passed over", {Cell(0, 0, 8, 8, 0), Cell(10, 0, 8, 8, 100)}, 2, {}, 1, 100, 10},
    {"switch to another character",
     {Cell(0, 0, 8, 8, 100), Switch(1), Separator(), Cell(40, 0, 8, 8, 70), Cell(50, 0, 8, 8, 70)}, 2, {100}, 0, 70,
     40},
    {"switch out of the table keeps the last cell", {Cell(0, 0, 8, 8, 100), Switch(9)}, 2, {100, 100, 100}, 0, -200,
     0},
    {"unknown control is passed over", {Cell(0, 0, 8, 8, 100), {5, 5, 5, 5, 5, 0, 0, 7}}, 2, {100}, 0, 100, 0},
};

class SpritePlay : public testing::TestWithParam<PlayCase> {};

TEST_P(SpritePlay, ShowsTheExpectedCell) {
  const PlayCase& c = GetParam();
  Stage stage(c.records, c.mode);
  ASSERT_NE(stage.sprite, nullptr);
  for (uint32_t elapsed : c.ticks) stage.Tick(elapsed);
  EXPECT_EQ(stage.sprite->frameIndex, c.frameIndex);
  EXPECT_EQ(stage.sprite->countdown, c.countdown);
  EXPECT_EQ(stage.ShownCellX(), c.shownX);
}

INSTANTIATE_TEST_SUITE_P(Table, SpritePlay, testing::ValuesIn(playCases),
                         CaseName<PlayCase>);

// Forty ms does not end the 100 ms frame, so nothing changes. Taking the dirty rectangle clears
// what attaching left, so the next check sees only the change made at 100 ms: the sprite's 8×8
// area at the origin.
TEST(SpriteAnimation, TheTickReportsAChangeOnlyWhenTheFrameChanges) {
  Stage stage(threeCells, 2);
  EXPECT_FALSE(stage.Tick(40));
  (void)stage.manager.TakeDirtyRect();
  EXPECT_TRUE(stage.Tick(60));
  EXPECT_TRUE(SameRect(stage.manager.DirtyRect(), {0, 0, 8, 8})) << RectText(stage.manager.DirtyRect());
}

// Ten ticks of 100 ms end a play-once sprite, whether it has three frames or one. After that even
// a UINT32_MAX tick must report no change and leave nothing to redraw.
TEST(SpriteAnimation, AFinishedPlayOnceAndASingleFrameNeverRedraw) {
  for (const auto& records : {threeCells, std::vector<FrameRecord>{Cell(0, 0, 8, 8, 100)}}) {
    Stage stage(records, 4);
    for (int i = 0; i < 10; ++i) stage.Tick(100);
    (void)stage.manager.TakeDirtyRect();
    EXPECT_FALSE(stage.Tick(UINT32_MAX));
    EXPECT_TRUE(graphics::IsEmptyRect(stage.manager.DirtyRect()));
  }
}

TEST(SpriteAnimation, APausedSpriteStaysOnItsFrame) {
  Stage stage(threeCells, 2);
  stage.sprite->animationPaused = 1;
  EXPECT_FALSE(stage.Tick(1000));
  EXPECT_EQ(stage.sprite->frameIndex, 0);
}

// Restarting puts a finished play-once sprite back on frame 0 with a full 100 ms, and ticking
// moves it on again.
TEST(SpriteAnimation, RestartPutsPlayOnceBackOnItsFirstFrame) {
  Stage stage(threeCells, 4);
  for (int i = 0; i < 3; ++i) stage.Tick(100);
  ASSERT_EQ(stage.sprite->frameIndex, 2);
  stage.sprite->RestartAnimation();
  EXPECT_EQ(stage.sprite->frameIndex, 0);
  EXPECT_EQ(stage.sprite->countdown, 100);
  EXPECT_TRUE(stage.Tick(100));
  EXPECT_EQ(stage.sprite->frameIndex, 1);
}

// Frame lists that the data should never hold: every call ends after a bounded number of steps, and the
// sprite goes on being ticked without arithmetic overflow.
struct SpinCase {
  const char* what;
  std::vector<FrameRecord> records;
  int32_t mode;
};

const SpinCase spinCases[] = {
    {"all durations 0", {Cell(0, 0, 8, 8, 0), Cell(10, 0, 8, 8, 0), Cell(20, 0, 8, 8, 0)}, 2},
    {"all durations 0 with carry", {Cell(0, 0, 8, 8, 0), Cell(10, 0, 8, 8, 0)}, 102},
    {"negative durations with carry", {Cell(0, 0, 8, 8, -1000000), Cell(10, 0, 8, 8, -1000000)}, 107},
    {"jumps in a cycle", {Jump(1), Jump(0)}, 2},
    {"a jump to itself", {Cell(0, 0, 8, 8, 0), Jump(1)}, 102},
    {"a jump outside the list", {Cell(0, 0, 8, 8, 0), Jump(7), Jump(-3)}, 3},
    {"switches in a cycle", {Switch(1), Separator(), Switch(0)}, 2},
    {"a switch to itself", {Cell(0, 0, 8, 8, 0), Switch(0)}, 2},
};

class SpriteSpin : public testing::TestWithParam<SpinCase> {};

// Two hundred 16 ms ticks, then four ticks of UINT32_MAX, which test both step counts and
// overflow. Taking the max with 1 lets index 0 pass when the list counts no frames.
TEST_P(SpriteSpin, EveryTickEnds) {
  const SpinCase& c = GetParam();
  Stage stage(c.records, c.mode);
  ASSERT_NE(stage.sprite, nullptr);
  for (int i = 0; i < 200; ++i) stage.Tick(16);
  for (int i = 0; i < 4; ++i) stage.Tick(UINT32_MAX);
  EXPECT_GE(stage.sprite->frameIndex, 0);
  EXPECT_LT(stage.sprite->frameIndex, std::max(stage.sprite->FrameCount(), 1));
}

INSTANTIATE_TEST_SUITE_P(Table, SpriteSpin, testing::ValuesIn(spinCases),
                         CaseName<SpinCase>);

// Jump(5) points past the three records. Applying it fails and leaves both the index and the cell
// as they were; the next tick passes over it and wraps to the cell at 30.
TEST(SpriteAnimation, AJumpOutsideTheListShowsNothingAndKeepsTheCell) {
  Stage stage({Cell(30, 0, 8, 8, 100), Cell(40, 0, 8, 8, 100), Jump(5)}, 2);
  stage.Tick(100);
  ASSERT_EQ(stage.ShownCellX(), 40);
  stage.sprite->frameIndex = 2;
  EXPECT_FALSE(stage.sprite->ApplyFrame());
  EXPECT_EQ(stage.sprite->frameIndex, 2);
  EXPECT_EQ(stage.ShownCellX(), 40);
  stage.Tick(100);  // the bad frame is passed over
  EXPECT_EQ(stage.ShownCellX(), 30);
}

}  // namespace
