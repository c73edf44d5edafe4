// Snow and petal particles spawned by the layer tick from a seeded generator: where they start and how fast
// they fall and drift (checked against the draws of the same seed), how many the spawn clock makes, the
// limit of a layer, the wind, and the spawn rectangles and graphics that can spawn nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/random.h"
#include "graphics/layer_manager.h"
#include "graphics/particle_state.h"
#include "layer_fixture.h"

using graphics::GraphicLayer;
using graphics::ParticleMode;
using graphics::Sprite;
using graphics::particleState;

namespace {

// The particle graphic built in SetUp has this many characters, 0 to 11, so an index of Characters
// or more names a character the graphic lacks.
constexpr int Characters = 12;
// Character i of the particle graphic: a 4-pixel-wide cell, 2 + i pixels high.
int CellHeight(int character) { return 2 + character; }

// Both particleState and graphics::particleSurface are globals shared by every test, so SetUp
// loads the graphic into the shared surface and TearDown puts every field the tests touch back to
// its starting value; without that a mode or wind left by one test would change the spawns of the
// next.
class ParticleSpawn : public testing::Test {
 protected:
  graphics::GraphicLayerManager manager;
  // Initialised after manager because members are built in declaration order. Id 30 is the number
  // the spawn clock tests write into particleState.layers[0].
  GraphicLayer* layer = manager.CreateLayer(30);

  void SetUp() override {
    std::vector<FrameRecord> records;
    for (int i = 0; i < Characters; ++i) {
      if (i > 0) records.push_back(Separator());
      // Character i is a cell at x = 4 i, so the cells sit side by side: character 3 spans x 12 to
      // 15 and is 5 pixels high. A separator goes between characters but not before the first.
      records.push_back(Cell(i * 4, 0, 4, CellHeight(i), 100));
    }
    BmpPicture picture;
    picture.width = Characters * 4;
    // The tallest cell, character 11, is 13 pixels high, so 14 rows hold every cell.
    picture.height = Characters + 2;
    picture.values.assign(static_cast<size_t>(picture.width * picture.height), 0x00336699);
    // An ASSERT failing in SetUp stops the test before its body runs.
    ASSERT_TRUE(graphics::particleSurface.LoadMvg(
        MakeMvg({.colour = MakeBmp(picture), .frameTable = FrameTableBytes(records)})));
  }
  void TearDown() override {
    graphics::particleSurface.Free();
    particleState.mode = ParticleMode::Off;
    // Every layer slot goes back to -1, the value the clock tests overwrite to name a particle
    // layer.
    for (auto& entry : particleState.layers) entry = -1;
    particleState.spawnInterval = 0;
    particleState.spawnCountdown = 0;
    particleState.spawnLeft = particleState.spawnTop = particleState.spawnRight = particleState.spawnBottom = 0;
    particleState.wind = 0;
  }
  // Top is left at the 0 that TearDown sets.
  void Snow(int32_t left, int32_t right, int32_t bottom) {
    particleState.mode = ParticleMode::Snow;
    particleState.spawnLeft = left;
    particleState.spawnRight = right;
    particleState.spawnBottom = bottom;
  }
  // Only the right and bottom edges are set; left and top stay 0, so the rectangle is width by
  // height from the origin.
  void Petals(int32_t width, int32_t height) {
    particleState.mode = ParticleMode::Petals;
    particleState.spawnRight = width;
    particleState.spawnBottom = height;
  }
  // Slots of layer->sprites may be null, so only filled slots are returned, in slot order, which
  // is the order the replayed draws follow.
  std::vector<Sprite*> Particles() const {
    std::vector<Sprite*> found;
    for (const auto& sprite : layer->sprites)
      if (sprite != nullptr) found.push_back(sprite.get());
    return found;
  }
  // Fills the layer with shown particles up to `count` sprites.
  void FillTo(int count) {
    while (layer->SpriteCount() < count) {
      auto sprite = std::make_unique<Sprite>();
      ASSERT_TRUE(sprite->SetFromCharacter(&graphics::particleSurface, 0, 0, 0, 0, 1));
      ASSERT_TRUE(layer->AttachSprite(std::move(sprite)));
    }
  }
};

// Reseeding with the same seed after the spawn replays its draws: two per flake, in the order the
// flakes were made. For index 0 a draw x of 37 puts the flake at 10 + 37 = 47. A divisor draw of 7
// gives 7 - 5 = 2, so speedX = 0.05 × 0.5 / 2 = 0.0125. Each flake starts its own cell height
// above the top: -2 for index 0, -6 for index 4.
TEST_F(ParticleSpawn, SnowFlakesTakeTheirPlaceAndDriftFromTwoDrawsEach) {
  for (int index : {0, 4}) {
    layer->DeleteAllSprites();
    Snow(10, 110, 200);
    core::SeedRandom(2024);
    graphics::SpawnParticles(*layer, index, 20);
    core::SeedRandom(2024);
    const std::vector<Sprite*> flakes = Particles();
    ASSERT_EQ(flakes.size(), 20u);
    EXPECT_EQ(layer->visible, 1);
    const double fall = 0.05 / (index + 1);
    for (const Sprite* flake : flakes) {
      const int x = 10 + core::Random15() % 100;
      const int divisor = core::Random15() % 10 - 5;
      EXPECT_EQ(flake->x, x);
      EXPECT_EQ(flake->y, -CellHeight(index));
      EXPECT_EQ(flake->exactX, x);
      EXPECT_EQ(flake->exactY, -CellHeight(index));
      EXPECT_DOUBLE_EQ(flake->speedY, fall) << "index " << index;
      // A draw of 0 would divide by zero: that flake falls straight down.
      EXPECT_DOUBLE_EQ(flake->speedX, divisor == 0 ? 0.0 : fall * 0.5 / divisor);
      EXPECT_EQ(flake->visible, 1);
      EXPECT_EQ(flake->kind, graphics::SpriteKind::Particle);
      EXPECT_EQ(flake->height, CellHeight(index));
    }
    EXPECT_DOUBLE_EQ(fall, index == 0 ? 0.05 : 0.01);
  }
}

// Each petal takes three draws: x between -width and twice the width, a height above the top of up
// to the rectangle's height plus its cell height, and a drift scaled by 0.001. The fall speed of
// about 0.2667 does not depend on the draws. After the five petals come the wind draws, replayed
// here in the same order.
TEST_F(ParticleSpawn, PetalsTakeTheirPlaceFromThreeRangesThenTheWindTurns) {
  Petals(64, 48);
  core::SeedRandom(77);
  graphics::SpawnParticles(*layer, 0, 5);
  core::SeedRandom(77);
  const std::vector<Sprite*> petals = Particles();
  ASSERT_EQ(petals.size(), 5u);
  for (const Sprite* petal : petals) {
    const int x = core::RandomInRange(-64, 128);
    const int y = -(core::RandomInRange(0, 48) + CellHeight(0));
    const double drift = core::RandomInRange(-50, 100) * 0.001;
    EXPECT_EQ(petal->x, x);
    EXPECT_EQ(petal->y, y);
    EXPECT_DOUBLE_EQ(petal->speedX, drift);
    EXPECT_NEAR(petal->speedY, 0.2667, 0.0001);
  }
  int wind = 0;
  if (core::RandomInRange(0, 1000) < 50) wind += core::RandomInRange(-1, 2);
  // A wind beyond ±5, or a rare zero draw out of 0 to 500, resets the wind to +1 or -1 at random.
  if (wind > 5 || wind < -5 || core::RandomInRange(0, 500) == 0) wind = core::RandomInRange(0, 1) != 0 ? 1 : -1;
  EXPECT_EQ(particleState.wind.load(), wind);
}

// The slot a layer id is written into serves as the particle's character index: slot 4 gives
// index-4 flakes, 6 high and falling at 0.01. With an interval of 100 and a countdown of 0, a 250
// ms tick spawns at 0, 100 and 200 ms and leaves 50 ms on the countdown.
TEST_F(ParticleSpawn, TheSpawnClockMakesOneParticlePerIntervalOnEveryParticleLayer) {
  GraphicLayer* second = manager.CreateLayer(31);
  Snow(0, 64, 48);
  particleState.layers[0] = 30;
  particleState.layers[4] = 31;
  particleState.spawnInterval = 100;
  particleState.spawnCountdown = 0;
  core::SeedRandom(5);
  manager.Tick(250);
  EXPECT_EQ(layer->SpriteCount(), 3);
  EXPECT_EQ(second->SpriteCount(), 3);
  // They moved by the tick that made them: 250 ms at their speed.
  for (const auto& flake : layer->sprites) EXPECT_DOUBLE_EQ(flake->exactY, -CellHeight(0) + 250 * 0.05);
  for (const auto& flake : second->sprites) EXPECT_DOUBLE_EQ(flake->exactY, -CellHeight(4) + 250 * 0.01);
  manager.Tick(40);  // the countdown of 50 is not over
  EXPECT_EQ(layer->SpriteCount(), 3);
  manager.Tick(10);
  EXPECT_EQ(layer->SpriteCount(), 4);
}

// The huge interval allows only the spawn made at once by the zero countdown.
TEST_F(ParticleSpawn, FlakesThatFallBelowTheRectangleAreDeleted) {
  Snow(0, 64, 20);
  particleState.layers[0] = 30;
  particleState.spawnInterval = 100000;
  core::SeedRandom(9);
  manager.Tick(1);
  ASSERT_EQ(layer->SpriteCount(), 1);
  particleState.mode = ParticleMode::Off;  // no more spawns; the flake falls on
  manager.Tick(400);                       // from y = -1.95 to 18.05: still above the line
  EXPECT_EQ(layer->SpriteCount(), 1);
  // Now at 18.05 + 5 = 23.05, which is past the bottom of 20.
  manager.Tick(100);
  EXPECT_EQ(layer->SpriteCount(), 0);
}

// FillTo leaves exactly one free slot, so a request for five adds one.
TEST_F(ParticleSpawn, AFullLayerSpawnsNothingButTheWindStillChanges) {
  Petals(64, 48);
  FillTo(graphics::MaxSpritesPerLayer - 1);
  core::SeedRandom(3);
  graphics::SpawnParticles(*layer, 0, 5);
  EXPECT_EQ(layer->SpriteCount(), graphics::MaxSpritesPerLayer) << "only one more fits";

  // Find a seed whose wind draws change the wind, and spawn on the full layer with it.
  for (uint32_t seed = 1;; ++seed) {
    particleState.wind = 0;
    core::SeedRandom(seed);
    graphics::SpawnParticles(*layer, 0, 5);
    EXPECT_EQ(layer->SpriteCount(), graphics::MaxSpritesPerLayer);
    if (particleState.wind.load() != 0) break;
    ASSERT_LT(seed, 10000u);
  }
  EXPECT_GE(particleState.wind.load(), -5);
  EXPECT_LE(particleState.wind.load(), 5);
}

// Each case leaves nothing to spawn: a rectangle with no width or a negative one, a character
// index of 12 or 15 in a 12-character graphic, or a graphic emptied by loading nothing. With a
// count of INT32_MAX the call must still return quickly.
TEST_F(ParticleSpawn, WhatCannotSpawnSpawnsNothingAndEndsAtOnce) {
  struct Case {
    const char* what;
    std::function<void()> set;
    int index;
  };
  const Case cases[] = {
      {"snow whose right edge is its left", [this] { Snow(40, 40, 48); }, 0},
      {"snow whose right edge is left of its left", [this] { Snow(40, -100, 48); }, 0},
      {"a character the graphic lacks", [this] { Snow(0, 64, 48); }, Characters},
      {"petals of a character the graphic lacks", [this] { Petals(64, 48); }, Characters + 3},
      {"petals without a graphic", [this] { Petals(64, 48); graphics::LoadParticleGraphic(""); }, 0},
  };
  for (const Case& c : cases) {
    layer->DeleteAllSprites();
    c.set();
    graphics::SpawnParticles(*layer, c.index, INT32_MAX);  // a huge count must not be walked through
    EXPECT_EQ(layer->SpriteCount(), 0) << c.what;
  }
}

// INT32_MIN to INT32_MAX is wider than an int32 can hold, and the drift must still come out
// finite. Petals of INT32_MAX size must still start at or above the top, so -(draw + height) may
// not wrap to a positive y. The INT32_MAX count stops at the layer limit.
TEST_F(ParticleSpawn, HugeRectanglesAndCountsStayInRangeAndStopAtTheLimit) {
  Snow(INT32_MIN, INT32_MAX, INT32_MAX);
  graphics::SpawnParticles(*layer, 0, 50);
  for (const Sprite* flake : Particles()) EXPECT_TRUE(std::isfinite(flake->speedX));
  layer->DeleteAllSprites();
  Petals(INT32_MAX, INT32_MAX);
  graphics::SpawnParticles(*layer, 1, INT32_MAX);
  EXPECT_EQ(layer->SpriteCount(), graphics::MaxSpritesPerLayer);
  for (const Sprite* petal : Particles()) EXPECT_LE(petal->y, 0);
}

// A spawn call made with mode Off does not spawn, even when asked for one: it hides the layer and
// deletes every particle already on it.
TEST_F(ParticleSpawn, ModeOffHidesTheLayerAndDeletesItsParticles) {
  Snow(0, 64, 48);
  graphics::SpawnParticles(*layer, 0, 3);
  ASSERT_EQ(layer->SpriteCount(), 3);
  particleState.mode = ParticleMode::Off;
  graphics::SpawnParticles(*layer, 0, 1);
  EXPECT_EQ(layer->visible, 0);
  EXPECT_EQ(layer->SpriteCount(), 0);
}

// Loading changes the surface in place, so the sprite made before the load keeps a pointer to the
// same object. With the graphic now empty, the second spawn adds nothing and the count stays at
// the one old flake.
TEST_F(ParticleSpawn, TheGraphicIsLoadedAsideAndKeepsItsAddress) {
  Snow(0, 64, 48);
  graphics::SpawnParticles(*layer, 0, 1);
  const graphics::Surface* shown = Particles().front()->surface;
  graphics::LoadParticleGraphic("");  // nothing to load: the graphic becomes empty
  EXPECT_EQ(shown, &graphics::particleSurface);
  EXPECT_EQ(graphics::particleSurface.Kind(), graphics::SurfaceKind::Empty);
  EXPECT_EQ(graphics::particleSurface.FrameTable().CharacterCount(), 0);
  graphics::SpawnParticles(*layer, 0, 1);
  EXPECT_EQ(layer->SpriteCount(), 1);
}

}  // namespace
