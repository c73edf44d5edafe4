// SpawnParticles: snow flakes and cherry petals made by the layer tick. Each particle is a sprite showing
// character i of the particle graphic, where i is its layer's index in particleState.layers; the index
// also sets how fast it falls. Positions and speeds come from the shared 15-bit generator, in a fixed
// order of draws, so a seeded run spawns the same particles.
#include <cstdint>
#include <memory>

#include "core/random.h"
#include "graphics/graphic_layer.h"
#include "graphics/particle_state.h"
#include "graphics/rect_math.h"
#include "graphics/sprite.h"

namespace graphics {
namespace {

// The sideways push of the petals stays within -WindLimit..WindLimit.
constexpr int32_t WindLimit = 5;

// A particle showing character `index` of the particle graphic, not yet attached; null when the graphic
// has no such character.
std::unique_ptr<Sprite> NewParticle(int index) {
  auto sprite = std::make_unique<Sprite>();
  if (!sprite->SetFromCharacter(&particleSurface, index, 0, 0, 0, 0)) return nullptr;
  sprite->kind = SpriteKind::Particle;
  return sprite;
}

// Puts the particle at (x, y) with its speeds (pixels per millisecond) into the layer and shows it. False
// when the layer refuses it.
bool Release(GraphicLayer& layer, std::unique_ptr<Sprite> sprite, int32_t x, int32_t y, double speedX,
             double speedY) {
  sprite->x = x;
  sprite->y = y;
  sprite->exactX = x;
  sprite->exactY = y;
  sprite->speedX = speedX;
  sprite->speedY = speedY;
  Sprite* shown = sprite.get();
  if (!layer.AttachSprite(std::move(sprite))) return false;
  shown->visible = 1;
  shown->Invalidate();
  return true;
}

bool HasRoom(const GraphicLayer& layer) { return layer.SpriteCount() < MaxSpritesPerLayer; }

// Snow: flakes start above the picture anywhere from the spawn rectangle's left edge up to (not
// including) its right edge, fall at 0.05 / (index + 1) px/ms and drift sideways at half that divided by
// a draw from -5 to 4. A draw of 0 would give no finite drift: that flake falls straight down.
void SpawnSnow(GraphicLayer& layer, int index, int32_t count) {
  const int64_t left = particleState.spawnLeft.load(), right = particleState.spawnRight.load();
  if (right <= left) return;  // no room to spawn in
  for (int32_t n = 0; n < count && HasRoom(layer); ++n) {
    std::unique_ptr<Sprite> sprite = NewParticle(index);
    if (sprite == nullptr) return;
    const auto x = static_cast<int32_t>(left + core::Random15() % (right - left));
    const int32_t y = -sprite->height;
    const double speedY = 0.05 / (index + 1);
    const int divisor = core::Random15() % 10 - 5;
    const double speedX = divisor == 0 ? 0.0 : speedY * 0.5 / divisor;
    if (!Release(layer, std::move(sprite), x, y, speedX, speedY)) return;
  }
}

// A uniform draw from a to b with bounds that may lie outside the 32-bit range (they are clamped to it).
int32_t DrawBetween(int64_t a, int64_t b) {
  return core::RandomInRange(platform::SaturateToInt32(a), platform::SaturateToInt32(b));
}

// Petals: they start anywhere from one picture width left of the picture to two widths right of it, up
// to a picture height above it, fall at 0.8 / (index + 3) px/ms and drift sideways at -0.05 to 0.1
// px/ms. After the spawns the wind may turn, even on a layer that is full.
void SpawnPetals(GraphicLayer& layer, int index, int32_t count) {
  const int64_t right = particleState.spawnRight.load(), bottom = particleState.spawnBottom.load();
  for (int32_t n = 0; n < count && HasRoom(layer); ++n) {
    std::unique_ptr<Sprite> sprite = NewParticle(index);
    if (sprite == nullptr) break;
    const int32_t x = DrawBetween(-right, 2 * right);
    const int32_t y = AddSaturated(-int64_t{DrawBetween(0, bottom)}, -int64_t{sprite->height});
    const double speedY = 800.0 / (index + 3) * 0.001;
    const double speedX = core::RandomInRange(-50, 100) * 0.001;
    if (!Release(layer, std::move(sprite), x, y, speedX, speedY)) break;
  }
  int32_t wind = particleState.wind.load();
  if (core::RandomInRange(0, 1000) < 50) wind += core::RandomInRange(-1, 2);
  if (wind > WindLimit || wind < -WindLimit || core::RandomInRange(0, 500) == 0)
    wind = core::RandomInRange(0, 1) != 0 ? 1 : -1;
  particleState.wind.store(wind);
}

void ShowLayer(GraphicLayer& layer) {
  if (layer.visible == 1) return;
  layer.visible = 1;
  layer.Invalidate();
}

}  // namespace

void SpawnParticles(GraphicLayer& layer, int index, int32_t count) {
  switch (particleState.mode.load()) {
    case ParticleMode::Off:
      layer.visible = 0;
      layer.DeleteAllSprites();
      layer.Invalidate();
      return;
    case ParticleMode::Snow:
      ShowLayer(layer);
      SpawnSnow(layer, index, count);
      return;
    case ParticleMode::Petals:
      ShowLayer(layer);
      SpawnPetals(layer, index, count);
      return;
  }
}

}  // namespace graphics
