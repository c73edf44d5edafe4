// The layer tick with explicit elapsed times: movements, fades, scale scrolls, rotations, their set-up
// (a time of 0 completes at once), and the particle clock and particle motion.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/layer_manager.h"
#include "graphics/particle_state.h"
#include "graphics/rect_math.h"
#include "layer_fixture.h"

using graphics::GraphicLayer;
using graphics::GraphicLayerManager;
using graphics::MoveBounds;
using graphics::MoveMode;
using graphics::RotationMode;

namespace {

class TickTest : public testing::Test {
 protected:
  GraphicLayerManager manager;
  GraphicLayer* layer = manager.CreateLayer(5);
  void SetUp() override { layer->visible = 1; }
  // Ticks of 16 ms (and one shorter one) adding up to ms.
  bool Run(uint32_t ms) {
    bool changed = false;
    for (; ms >= 16; ms -= 16) changed |= manager.Tick(16);
    if (ms > 0) changed |= manager.Tick(ms);
    return changed;
  }
};

TEST_F(TickTest, AMoveToStopsClampedAtTheTarget) {
  layer->StartMoveTo(1000, 100, 50);
  EXPECT_DOUBLE_EQ(layer->velocityX, 0.1);
  EXPECT_DOUBLE_EQ(layer->velocityY, 0.05);
  EXPECT_EQ(layer->moveBounds.minX, 0);
  EXPECT_EQ(layer->moveBounds.maxX, 100);
  EXPECT_EQ(layer->moveBounds.maxY, 50);
  EXPECT_TRUE(Run(496));
  EXPECT_DOUBLE_EQ(layer->x, 49.6);
  EXPECT_TRUE(layer->IsMoving());
  Run(512);  // 1008 ms: past the target
  EXPECT_EQ(layer->x, 100);
  EXPECT_EQ(layer->y, 50);
  EXPECT_EQ(layer->moveMode, MoveMode::Still);
  EXPECT_FALSE(layer->IsMoving());
  EXPECT_FALSE(Run(100));
}

TEST_F(TickTest, MovementSetUpFollowsTheTarget) {
  layer->MoveTo(100, 0);
  layer->StartMoveTo(1000, 20, 0);  // toward a smaller target: the start is kept inside by one pixel
  EXPECT_EQ(layer->moveBounds.minX, 20);
  EXPECT_EQ(layer->moveBounds.maxX, 101);

  layer->MoveTo(0, 0);
  layer->StartMoveToward(100, 10, 300, 400);  // 500 pixels away at 10 pixels per 100 ms
  EXPECT_NEAR(layer->velocityX, 0.06, 1e-12);
  EXPECT_NEAR(layer->velocityY, 0.08, 1e-12);

  layer->moveMode = MoveMode::Still;
  layer->StartMoveTo(1000, 0, 0);  // already there: nothing starts
  EXPECT_EQ(layer->moveMode, MoveMode::Still);
  layer->StartMoveToward(1000, 0, 30, 30);  // step 0 would never arrive: nothing starts
  EXPECT_EQ(layer->moveMode, MoveMode::Still);
}

TEST_F(TickTest, ADriftStopsAtItsBoundOrWrapsInsideIt) {
  layer->StartDrift(0.1, 0, {0, 0, 640, 480}, MoveMode::StopAtBound);
  Run(6400);
  EXPECT_EQ(layer->x, 640);
  EXPECT_EQ(layer->moveMode, MoveMode::Still);

  layer->MoveTo(0, 0);
  layer->StartDrift(0.1, 0, {0, 0, 640, 480}, MoveMode::Wrap);
  Run(6416);  // 641.6: past the bound, back by the width of the range
  EXPECT_NEAR(layer->x, 1.6, 1e-9);
  EXPECT_EQ(layer->moveMode, MoveMode::Wrap);
  EXPECT_FALSE(layer->IsMoving());  // a wrapping layer never holds up a wait
  layer->StopWrapping();
  Run(6400);
  EXPECT_EQ(layer->x, 640);
  EXPECT_EQ(layer->moveMode, MoveMode::Still);

  layer->StartDrift(INFINITY, 0, {0, 0, 640, 480}, MoveMode::Wrap);
  EXPECT_EQ(layer->moveMode, MoveMode::Still);
}

TEST_F(TickTest, AHiddenLayerDoesNotMove) {
  layer->visible = 0;
  layer->StartMoveTo(100, 50, 0);
  EXPECT_FALSE(Run(200));
  EXPECT_EQ(layer->x, 0);
}

TEST_F(TickTest, AFadeEndsExactlyOnItsTargetAndOnlyDirtiesThePicture) {
  layer->StartFade(1000, 1000);
  EXPECT_DOUBLE_EQ(layer->fadeSpeed, 1.0);
  EXPECT_TRUE(layer->IsFading());
  (void)manager.TakeDirtyRect();
  EXPECT_FALSE(Run(992));
  EXPECT_FALSE(graphics::IsEmptyRect(manager.DirtyRect()));
  EXPECT_DOUBLE_EQ(layer->transmittance, 992);
  EXPECT_FALSE(manager.Tick(16));
  EXPECT_EQ(layer->transmittance, 1000);
  EXPECT_FALSE(layer->IsFading());

  layer->StartFade(250, 500);  // downwards
  Run(1000);
  EXPECT_EQ(layer->transmittance, 250);
}

TEST_F(TickTest, AScaleScrollEndsOnItsFactors) {
  struct Case {
    double targetX, targetY;
    uint8_t scaleActive;
  };
  for (Case c : {Case{1.0, 1.0, 0}, Case{2.0, 2.0, 1}, Case{0.5, 3.0, 1}}) {
    layer->SetScale(1.5, 0.75);
    layer->StartScaleScroll(c.targetX, c.targetY, 300);
    Run(320);
    EXPECT_EQ(layer->scaleX, c.targetX);
    EXPECT_EQ(layer->scaleY, c.targetY);
    EXPECT_EQ(layer->scaleScrolling, 0);
    EXPECT_EQ(layer->scaleActive, c.scaleActive);
  }
  // Without a scale in force the scroll starts from 1.0.
  layer->SetScale(1.0, 1.0);
  layer->scaleX = layer->scaleY = 0;
  layer->StartScaleScroll(3.0, 3.0, 200);
  EXPECT_DOUBLE_EQ(layer->scaleSpeedX, 0.01);
}

TEST_F(TickTest, ARotationStopsOnItsTargetOrTurnsWithoutEnd) {
  layer->StartRotation(-500, 1000, RotationMode::ToTarget);
  Run(496);
  EXPECT_DOUBLE_EQ(layer->rotation, -248);
  Run(600);
  EXPECT_EQ(layer->rotation, -500);
  EXPECT_EQ(layer->rotationMode, RotationMode::None);

  layer->SetRotation(0);
  layer->StartRotation(2000, 1000, RotationMode::Endless);
  Run(2496);
  EXPECT_DOUBLE_EQ(layer->rotation, 4992);
  EXPECT_EQ(layer->rotationMode, RotationMode::Endless);
  layer->StopRotation();
  Run(100);
  EXPECT_DOUBLE_EQ(layer->rotation, 4992);
}

// Every timed animation given 0 ms (or less) completes at once: the tick never meets an infinite speed.
TEST_F(TickTest, AZeroTimeCompletesAtOnce) {
  layer->StartFade(700, 0);
  layer->StartMoveTo(0, 30, 40);
  layer->StartScaleScroll(2.0, 0.5, -5);
  layer->StartRotation(300, 0, RotationMode::ToTarget);
  EXPECT_EQ(layer->transmittance, 700);
  EXPECT_EQ(layer->fadeSpeed, 0);
  EXPECT_EQ(layer->x, 30);
  EXPECT_EQ(layer->y, 40);
  EXPECT_EQ(layer->moveMode, MoveMode::Still);
  EXPECT_EQ(layer->scaleX, 2.0);
  EXPECT_EQ(layer->scaleY, 0.5);
  EXPECT_EQ(layer->scaleScrolling, 0);
  EXPECT_EQ(layer->scaleActive, 1);
  EXPECT_EQ(layer->rotation, 300);
  EXPECT_EQ(layer->rotationMode, RotationMode::None);
  layer->StartRotation(900, 0, RotationMode::Endless);
  layer->StartMoveToward(0, 5, 0, 0);
  EXPECT_EQ(layer->rotation, 900);
  EXPECT_EQ(layer->rotationMode, RotationMode::None);
  EXPECT_EQ(layer->x, 0);
  Run(1000);
  for (double value : {layer->x, layer->y, layer->transmittance, layer->scaleX, layer->scaleY, layer->rotation})
    EXPECT_TRUE(std::isfinite(value));
}

class ParticleTick : public TickTest {
 protected:
  graphics::Surface flake;
  void SetUp() override {
    TickTest::SetUp();
    ASSERT_TRUE(flake.Create(2, 2));
    graphics::particleState.spawnBottom = 100;
  }
  void TearDown() override {
    graphics::particleState.mode = graphics::ParticleMode::Off;
    graphics::particleState.stepDivider = 0;
    graphics::particleState.spawnInterval = 0;
    graphics::particleState.spawnCountdown = 0;
    graphics::particleState.spawnBottom = 0;
  }
  graphics::Sprite* Particle(double speedY) {
    graphics::Sprite* sprite = AttachShownSprite(*layer, &flake, {0, 0, 2, 2});
    sprite->speedY = speedY;
    return sprite;
  }
};

TEST_F(ParticleTick, TheSpawnClockCountsDownByTheInterval) {
  graphics::particleState.mode = graphics::ParticleMode::Snow;
  graphics::particleState.spawnInterval = 100;
  graphics::particleState.spawnCountdown = 0;
  manager.Tick(250);
  EXPECT_EQ(graphics::particleState.spawnCountdown.load(), 50);
  manager.Tick(0);  // no time: no spawn
  EXPECT_EQ(graphics::particleState.spawnCountdown.load(), 50);
  graphics::particleState.spawnInterval = 0;  // taken as 1 ms: the clock still ends
  manager.Tick(UINT32_MAX);
  EXPECT_GT(graphics::particleState.spawnCountdown.load(), 0);
}

TEST_F(ParticleTick, ParticlesMoveEveryFewTicksByTheTimeHeldBack) {
  graphics::particleState.stepDivider = 2;
  graphics::Sprite* particle = Particle(0.5);
  std::vector<int32_t> positions;
  for (int tick = 1; tick <= 7; ++tick) {
    manager.Tick(16);
    positions.push_back(particle->y);
  }
  // Ticks 1, 4 and 7 move it: by 16 ms, then by three ticks' worth each time.
  EXPECT_EQ(positions, (std::vector<int32_t>{8, 8, 8, 32, 32, 32, 56}));
}

TEST_F(ParticleTick, AParticleBelowTheSpawnRectangleIsDeleted) {
  layer->MoveTo(0, 50);
  graphics::Sprite* falling = Particle(1.0);
  graphics::Sprite* still = Particle(0);
  (void)manager.TakeDirtyRect();
  EXPECT_TRUE(manager.Tick(40));
  EXPECT_EQ(falling->y, 40);
  EXPECT_TRUE(manager.Tick(16));  // 56 + 50 is below 100
  ASSERT_EQ(layer->SpriteCount(), 1);
  EXPECT_EQ(layer->sprites[0].get(), still);
  EXPECT_TRUE(SameRect(manager.DirtyRect(), {0, 50, 2, 108})) << RectText(manager.DirtyRect());
}

}  // namespace
