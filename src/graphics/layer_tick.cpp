// GraphicLayerManager::Tick: the animation clock of the picture. Every layer's movement, fade, scale scroll
// and rotation, the particle spawn clock and particle motion, and the sprite animations advance by the
// milliseconds that really passed since the previous frame.
//
// Where a layer's scale or angle changes, the area it covered before the change is dirtied as well as the
// area it covers after it, and so is a sprite's old cell when its frame changes, so nothing leaves a trail.
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "graphics/particle_state.h"
#include "graphics/rect_math.h"

namespace graphics {
namespace {

// Particles that fall below this line are deleted.
bool BelowSpawnRectangle(const GraphicLayer& layer, const Sprite& sprite) {
  return sprite.y + layer.y > particleState.spawnBottom.load(std::memory_order_relaxed);
}

// The spawn clock: how many spawns are due after `elapsed` ms.
int32_t SpawnsDue(uint32_t elapsed) {
  if (particleState.mode.load() == ParticleMode::Off || elapsed == 0) return 0;
  int64_t countdown = int64_t{particleState.spawnCountdown.load()} - elapsed;
  int64_t spawns = 0;
  if (countdown <= 0) {
    int64_t interval = std::max<int32_t>(particleState.spawnInterval.load(), 1);  // an interval below 1 spawns every ms
    spawns = -countdown / interval + 1;
    countdown += spawns * interval;
  }
  particleState.spawnCountdown.store(static_cast<int32_t>(std::min<int64_t>(countdown, INT32_MAX)));
  return static_cast<int32_t>(std::min<int64_t>(spawns, INT32_MAX));
}

// True when the value has reached the target or moved past it in its direction of travel. A sum of many
// steps of a speed lands a hair's breadth off the exact target; within that it counts as reached, so a
// motion ends at the very tick that brings it to its target and a wait for it ends at that millisecond.
bool ReachedOrPassed(double value, double target, double speed) {
  const double slack = 1e-9 * std::max(1.0, std::fabs(target));
  return speed > 0 ? value >= target - slack : value <= target + slack;
}

// The bound a coordinate moving at `speed` travels toward, when it has reached it.
std::optional<double> ArrivedAt(double value, double speed, int32_t low, int32_t high) {
  if (speed > 0 && ReachedOrPassed(value, high, 1)) return high;
  if (speed < 0 && ReachedOrPassed(value, low, -1)) return low;
  return std::nullopt;
}

}  // namespace

bool GraphicLayerManager::TickLayerAnimations(GraphicLayer& layer, uint32_t elapsed) {
  bool changed = false;
  if (layer.moveMode != MoveMode::Still && layer.visible == 1) {
    double nx = layer.x + elapsed * layer.velocityX, ny = layer.y + elapsed * layer.velocityY;
    const MoveBounds& b = layer.moveBounds;
    const bool inside = b.minX <= nx && nx <= b.maxX && b.minY <= ny && ny <= b.maxY;
    const std::optional<double> arrivedX = ArrivedAt(nx, layer.velocityX, b.minX, b.maxX);
    const std::optional<double> arrivedY = ArrivedAt(ny, layer.velocityY, b.minY, b.maxY);
    const bool arrived = layer.moveMode == MoveMode::StopAtBound && (arrivedX || arrivedY);
    if (inside && !arrived) {
      bool moved = TruncateToInt(nx) != TruncateToInt(layer.x) || TruncateToInt(ny) != TruncateToInt(layer.y);
      if (moved) layer.Invalidate();
      layer.x = nx;
      layer.y = ny;
      if (moved) {
        layer.Invalidate();
        changed = true;
      }
    } else {
      layer.Invalidate();
      layer.x = nx;
      layer.y = ny;
      if (layer.moveMode == MoveMode::Wrap) {
        double width = static_cast<double>(b.maxX) - b.minX, height = static_cast<double>(b.maxY) - b.minY;
        if (layer.x < b.minX) layer.x += width;
        else if (layer.x > b.maxX) layer.x -= width;
        if (layer.y < b.minY) layer.y += height;
        else if (layer.y > b.maxY) layer.y -= height;
      } else {
        // The movement stops: a coordinate that arrived at its bound stands exactly on it.
        layer.moveMode = MoveMode::Still;
        if (arrivedX) layer.x = *arrivedX;
        if (arrivedY) layer.y = *arrivedY;
        layer.x = std::clamp<double>(layer.x, b.minX, std::max(b.minX, b.maxX));
        layer.y = std::clamp<double>(layer.y, b.minY, std::max(b.minY, b.maxY));
      }
      layer.Invalidate();
      changed = true;
    }
  }

  if (layer.fadeSpeed != 0) {
    layer.transmittance += elapsed * layer.fadeSpeed;
    if (ReachedOrPassed(layer.transmittance, layer.fadeTarget, layer.fadeSpeed)) {
      layer.transmittance = layer.fadeTarget;
      layer.fadeSpeed = 0;
    }
    // A fade does not count as a change; its dirty area is enough.
    if (TruncateToInt(layer.transmittance * 0.255) != layer.transparency) layer.Invalidate();
  }

  if (layer.scaleScrolling == 1) {
    layer.Invalidate();
    layer.scaleX += elapsed * layer.scaleSpeedX;
    layer.scaleY += elapsed * layer.scaleSpeedY;
    if (ReachedOrPassed(layer.scaleX, layer.scaleTargetX, layer.scaleSpeedX)) layer.scaleX = layer.scaleTargetX;
    if (ReachedOrPassed(layer.scaleY, layer.scaleTargetY, layer.scaleSpeedY)) layer.scaleY = layer.scaleTargetY;
    if (layer.scaleX == layer.scaleTargetX && layer.scaleY == layer.scaleTargetY) {
      layer.scaleScrolling = 0;
      layer.scaleActive = (layer.scaleX == 1.0 && layer.scaleY == 1.0) ? 0 : 1;
    } else {
      layer.scaleActive = 1;
    }
    layer.Invalidate();
  }

  if (layer.rotationMode != RotationMode::None) {
    layer.Invalidate();
    layer.rotation += elapsed * layer.rotationSpeed;
    if (layer.rotationMode == RotationMode::ToTarget &&
        ReachedOrPassed(layer.rotation, layer.rotationTarget, layer.rotationSpeed)) {
      layer.rotation = layer.rotationTarget;
      layer.rotationMode = RotationMode::None;
    }
    layer.Invalidate();
  }
  return changed;
}

bool GraphicLayerManager::TickSprites(GraphicLayer& layer, uint32_t elapsed) {
  bool changed = false;
  bool particlesMove = particleStepCountdown == 0;
  double motionTime = static_cast<double>(elapsed) + particleElapsed;
  bool petals = particleState.mode.load() == ParticleMode::Petals;
  for (size_t i = 0; i < layer.sprites.size(); ++i) {
    Sprite* sprite = layer.sprites[i].get();
    if (sprite == nullptr || sprite->surface == nullptr || sprite->visible != 1) continue;
    if (particlesMove && (sprite->speedX != 0 || sprite->speedY != 0)) {
      sprite->exactX += motionTime * sprite->speedX;
      sprite->exactY += motionTime * sprite->speedY;
      if (petals) sprite->speedX += particleState.wind.load(std::memory_order_relaxed) * 0.0002;
      int32_t nx = TruncateToInt(sprite->exactX), ny = TruncateToInt(sprite->exactY);
      if (nx != sprite->x || ny != sprite->y) {
        sprite->Invalidate();
        sprite->x = nx;
        sprite->y = ny;
        sprite->Invalidate();
        changed = true;
        if (BelowSpawnRectangle(layer, *sprite)) {
          (void)layer.DeleteSprite(sprite);  // compacts: the sprite moving into this slot is only animated now
          if (i >= layer.sprites.size()) break;
          sprite = layer.sprites[i].get();
          if (sprite == nullptr) continue;
        }
      }
    }
    if (sprite->animationMode == 0 || sprite->animationMode == 1 || sprite->animationPaused != 0) continue;
    if (sprite->countdown == CountdownNever) continue;  // a frame shown for ever
    if (sprite->countdown > int64_t{elapsed}) {
      sprite->countdown -= static_cast<int32_t>(elapsed);
      continue;
    }
    sprite->countdown = AddSaturated(sprite->countdown, -int64_t{elapsed});
    platform::Rect before = sprite->ScreenRect();
    if (!sprite->AdvanceAnimation()) continue;
    AddDirtyRect(before.left, before.top, before.right, before.bottom);
    sprite->Invalidate();
    changed = true;
  }
  return changed;
}

bool GraphicLayerManager::Tick(uint32_t elapsed) {
  EngineLockHold hold(engineLock);  // the frame thread holds it already; taking it again costs nothing
  bool changed = false;
  int32_t spawns = SpawnsDue(elapsed);
  for (size_t i = 0; i < layers.size(); ++i) {
    GraphicLayer& layer = *layers[i];
    if (TickLayerAnimations(layer, elapsed)) changed = true;
    if (spawns > 0) {
      int index = particleState.IndexOfLayer(layer.number);
      if (index >= 0) SpawnParticles(layer, index, spawns);
    }
    if (layer.visible == 1 && TickSprites(layer, elapsed)) changed = true;
  }
  if (particleStepCountdown == 0) {
    particleElapsed = 0;
    particleStepCountdown = std::max<int32_t>(particleState.stepDivider.load(), 0);
  } else {
    particleElapsed += elapsed;
    particleStepCountdown -= 1;
  }
  return changed;
}

}  // namespace graphics
