// The layer tick with explicit elapsed times: movements, fades, scale scrolls, rotations, their set-up
// (a time of 0 completes at once), and the particle clock and particle motion.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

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

// The manager is declared before the layer, so it is already built when the layer's initialiser
// calls CreateLayer. Each test gets one layer numbered 5.
class TickTest : public testing::Test {
 protected:
  GraphicLayerManager manager;
  GraphicLayer* layer = manager.CreateLayer(5);
  // The layer is made visible because a hidden layer does not move at all (see
  // AHiddenLayerDoesNotMove).
  void SetUp() override { layer->visible = 1; }
  // Ticks of 16 ms (and one shorter one) adding up to ms.
  bool Run(uint32_t ms) {
    bool changed = false;
    // Run(496) is 31 ticks of 16 ms. Run(50) is three ticks of 16 ms and one of 2 ms. The result
    // is true if any tick reported a change.
    for (; ms >= 16; ms -= 16) changed |= manager.Tick(16);
    if (ms > 0) changed |= manager.Tick(ms);
    return changed;
  }
};

// Covering 100 and 50 pixels in 1000 ms gives speeds of 0.1 and 0.05 pixels per ms. After 496 ms,
// x is 0.1 × 496 = 49.6. After 1008 ms, the position is clamped to the target and the mode falls
// back to Still, after which a tick reports no change.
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
  layer->StartMoveTo(1000, 20, 0);  // toward a smaller target: from the target up to where it stands
  EXPECT_EQ(layer->moveBounds.minX, 20);
  EXPECT_EQ(layer->moveBounds.maxX, 100);

  // Bounds come from the exact position: a layer at a negative fractional position moves on.
  layer->x = -0.5;
  // The speed is (10 − (−0.5)) / 105 = 0.1 per ms, and minX is −0.5 rounded down to −1. After 50
  // ms, x is −0.5 + 5 = 4.5. After another 55 ms, the whole 105 ms has passed and x lands exactly
  // on 10.
  layer->StartMoveTo(105, 10, 0);
  EXPECT_EQ(layer->moveBounds.minX, -1);
  EXPECT_EQ(layer->moveBounds.maxX, 10);
  Run(50);
  EXPECT_TRUE(layer->IsMoving());
  EXPECT_DOUBLE_EQ(layer->x, 4.5);
  Run(55);
  EXPECT_EQ(layer->x, 10);
  EXPECT_FALSE(layer->IsMoving());

  layer->MoveTo(0, 0);
  layer->StartMoveToward(100, 10, 300, 400);  // 500 pixels away at 10 pixels per 100 ms
  // The speed of 10 pixels per 100 ms, which is 0.1 per ms, is split along the direction (300,
  // 400)/500: 0.1 × 0.6 = 0.06 and 0.1 × 0.8 = 0.08.
  EXPECT_NEAR(layer->velocityX, 0.06, 1e-12);
  EXPECT_NEAR(layer->velocityY, 0.08, 1e-12);

  // The mode is reset to Still so the next two checks show whether StartMoveTo or StartMoveToward
  // set a new one.
  layer->moveMode = MoveMode::Still;
  layer->StartMoveTo(1000, 0, 0);  // already there: nothing starts
  EXPECT_EQ(layer->moveMode, MoveMode::Still);
  layer->StartMoveToward(1000, 0, 30, 30);  // step 0 would never arrive: nothing starts
  EXPECT_EQ(layer->moveMode, MoveMode::Still);
}

// 6400 ms at 0.1 per ms reaches exactly 640, where StopAtBound ends the drift. After StopWrapping,
// the layer runs from 1.6 to 641.6 and stops at 640, as a bounded drift does.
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

  // An infinite speed does not start a drift, so the mode stays Still.
  layer->StartDrift(INFINITY, 0, {0, 0, 640, 480}, MoveMode::Wrap);
  EXPECT_EQ(layer->moveMode, MoveMode::Still);
}

// The start itself is accepted, but ticks neither move a hidden layer nor report a change.
TEST_F(TickTest, AHiddenLayerDoesNotMove) {
  layer->visible = 0;
  layer->StartMoveTo(100, 50, 0);
  EXPECT_FALSE(Run(200));
  EXPECT_EQ(layer->x, 0);
}

// Going from 0 to 1000 in 1000 ms is a speed of 1.0 per ms. Tick returns false for the fade, but
// the dirty rectangle still grows.
TEST_F(TickTest, AFadeEndsExactlyOnItsTargetAndOnlyDirtiesThePicture) {
  layer->StartFade(1000, 1000);
  EXPECT_DOUBLE_EQ(layer->fadeSpeed, 1.0);
  EXPECT_TRUE(layer->IsFading());
  (void)manager.TakeDirtyRect();
  EXPECT_FALSE(Run(992));
  EXPECT_FALSE(graphics::IsEmptyRect(manager.DirtyRect()));
  EXPECT_DOUBLE_EQ(layer->transmittance, 992);
  // 992 + 16 would pass 1000, so the value is clamped to 1000 and the fade ends.
  EXPECT_FALSE(manager.Tick(16));
  EXPECT_EQ(layer->transmittance, 1000);
  EXPECT_FALSE(layer->IsFading());

  layer->StartFade(250, 500);  // downwards
  Run(1000);
  EXPECT_EQ(layer->transmittance, 250);
}

// Each case starts from (1.5, 0.75) and scrolls for 300 ms, with 320 ms run so the scroll ends.
// scaleActive is 0 only when the scroll ends at (1.0, 1.0).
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
  // With both factors zeroed, the speed (3.0 − 1.0) / 200 = 0.01 shows the scroll starting from
  // 1.0. Starting from 0 would give 0.015.
  layer->scaleX = layer->scaleY = 0;
  layer->StartScaleScroll(3.0, 3.0, 200);
  EXPECT_DOUBLE_EQ(layer->scaleSpeedX, 0.01);
}

// Turning to −500 in 1000 ms is −0.5 per ms, so after 496 ms the rotation is −248. In Endless mode
// the rotation goes 2 per ms with no stop: 2496 × 2 = 4992, past the 2000 given. StopRotation
// freezes it where it is.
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

// A motion ends at the very tick that brings it to its target, however its time was cut into ticks, so a
// wait for it ends at that millisecond: not a tick later, and not a millisecond sooner.
TEST_F(TickTest, EveryMotionEndsExactlyWhenItsTimeIsUp) {
  // Each motion is described by how to start it, a test of whether it is still running, and the
  // value that must equal `end` once it has finished.
  struct Motion {
    const char* what;
    std::function<void(GraphicLayer&)> start;
    std::function<bool(const GraphicLayer&)> running;
    std::function<double(const GraphicLayer&)> value;
    double end;
  };
  // Every motion here lasts 1000 ms. For example, "move towards" covers a distance of 100 at 0.1
  // per ms, and "drift" covers 300 at 0.3 per ms.
  const Motion motions[] = {
      {"move to", [](GraphicLayer& l) { l.StartMoveTo(1000, 100, 50); },
       [](const GraphicLayer& l) { return l.IsMoving(); }, [](const GraphicLayer& l) { return l.y; }, 50},
      {"move towards", [](GraphicLayer& l) { l.StartMoveToward(100, 10, 60, 80); },
       [](const GraphicLayer& l) { return l.IsMoving(); }, [](const GraphicLayer& l) { return l.x; }, 60},
      {"drift", [](GraphicLayer& l) { l.StartDrift(0.3, 0, {0, 0, 300, 10}, MoveMode::StopAtBound); },
       [](const GraphicLayer& l) { return l.IsMoving(); }, [](const GraphicLayer& l) { return l.x; }, 300},
      {"fade", [](GraphicLayer& l) { l.StartFade(700, 1000); },
       [](const GraphicLayer& l) { return l.IsFading(); }, [](const GraphicLayer& l) { return l.transmittance; }, 700},
      {"scale", [](GraphicLayer& l) { l.StartScaleScroll(0.3, 1.7, 1000); },
       [](const GraphicLayer& l) { return l.scaleScrolling == 1; }, [](const GraphicLayer& l) { return l.scaleY; }, 1.7},
      {"rotation", [](GraphicLayer& l) { l.StartRotation(700, 1000, RotationMode::ToTarget); },
       [](const GraphicLayer& l) { return l.rotationMode != RotationMode::None; },
       [](const GraphicLayer& l) { return l.rotation; }, 700},
  };
  // Every cutting adds up to 1000 ms, ranging from a single tick to a thousand ticks of 1 ms.
  const std::vector<std::vector<uint32_t>> cuttings = {{1000}, {999, 1}, {300, 700}, std::vector<uint32_t>(1000, 1),
                                                       {7, 993}};
  for (const Motion& motion : motions) {
    for (const std::vector<uint32_t>& ticks : cuttings) {
      // A fresh manager and layer for each pair keep one run's leftover state out of the next.
      GraphicLayerManager fresh;
      GraphicLayer& l = *fresh.CreateLayer(1);
      l.visible = 1;
      motion.start(l);
      for (size_t i = 0; i < ticks.size(); ++i) {
        // The motion must still be running before the last tick, so it cannot end early.
        EXPECT_TRUE(motion.running(l)) << motion.what << ", before tick " << i << " of " << ticks.size();
        (void)fresh.Tick(ticks[i]);
      }
      EXPECT_FALSE(motion.running(l)) << motion.what << " in " << ticks.size() << " ticks";
      // EXPECT_EQ with no tolerance: the value must land exactly on the target, with no rounding
      // left over.
      EXPECT_EQ(motion.value(l), motion.end) << motion.what << " in " << ticks.size() << " ticks";
    }
  }
}

// Every timed animation given 0 ms (or less) completes at once: the tick never meets an infinite speed.
TEST_F(TickTest, AZeroTimeCompletesAtOnce) {
  // A 0 ms fade leaves a speed of 0 rather than a division by zero. The −5 ms scale scroll is also
  // taken as complete.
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
  // Endless with 0 ms jumps to 900 and stops instead of turning. StartMoveToward with step 0 puts
  // the layer at (0, 0) at once.
  layer->StartRotation(900, 0, RotationMode::Endless);
  layer->StartMoveToward(0, 5, 0, 0);
  EXPECT_EQ(layer->rotation, 900);
  EXPECT_EQ(layer->rotationMode, RotationMode::None);
  EXPECT_EQ(layer->x, 0);
  Run(1000);
  for (double value : {layer->x, layer->y, layer->transmittance, layer->scaleX, layer->scaleY, layer->rotation})
    EXPECT_TRUE(std::isfinite(value));
}

// particleState is shared by every test. TearDown resets the fields these tests change, so later
// tests start with particles Off.
class ParticleTick : public TickTest {
 protected:
  graphics::Surface flake;
  void SetUp() override {
    TickTest::SetUp();
    ASSERT_TRUE(flake.Create(2, 2));
    // A spawn bottom of 100 is the line below which AParticleBelowTheSpawnRectangleIsDeleted
    // expects a particle to go.
    graphics::particleState.spawnBottom = 100;
  }
  void TearDown() override {
    graphics::particleState.mode = graphics::ParticleMode::Off;
    graphics::particleState.stepDivider = 0;
    graphics::particleState.spawnInterval = 0;
    graphics::particleState.spawnCountdown = 0;
    graphics::particleState.spawnBottom = 0;
  }
  // Attaches a visible 2×2 flake sprite at (0, 0) that falls at speedY pixels per ms.
  graphics::Sprite* Particle(double speedY) {
    graphics::Sprite* sprite = AttachShownSprite(*layer, &flake, {0, 0, 2, 2});
    sprite->speedY = speedY;
    return sprite;
  }
};

// 250 ms with an interval of 100 from a countdown of 0 leaves 50, which is 0 − 250 + 3 × 100. A
// tick of UINT32_MAX with the interval at 0 must still return and leave the countdown above zero.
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
  // Moves are 0.5 × 16 = 8 pixels, then 0.5 × 48 = 24 pixels for each later move.
  graphics::Sprite* particle = Particle(0.5);
  std::vector<int32_t> positions;
  for (int tick = 1; tick <= 7; ++tick) {
    manager.Tick(16);
    positions.push_back(particle->y);
  }
  // Ticks 1, 4 and 7 move it: by 16 ms, then by three ticks' worth each time.
  EXPECT_EQ(positions, (std::vector<int32_t>{8, 8, 8, 32, 32, 32, 56}));
}

// The falling particle is at 40 after 40 ms and at 56 after 56 ms. Its screen y is then 56 + 50 =
// 106, below 100, so it is deleted while the still one stays.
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
  // The rectangle runs from the falling particle's first place at 50 down to the bottom of its
  // last, 106 + 2 = 108.
  EXPECT_TRUE(SameRect(manager.DirtyRect(), {0, 50, 2, 108})) << RectText(manager.DirtyRect());
}

}  // namespace
