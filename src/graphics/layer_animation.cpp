// GraphicLayer: setting up the timed animations (movement, fade, scale scroll, rotation) that the layer
// manager's tick advances, and the values set at once.
//
// A time of 0 ms or less completes the animation at once: no speed is ever divided by zero, so the tick
// never meets an infinite or undefined speed.
#include <cmath>

#include "graphics/engine_lock.h"
#include "graphics/graphic_layer.h"
#include "graphics/rect_math.h"

namespace graphics {
namespace {

// Bounds from the exact current coordinate to the target, so that the movement stops when it reaches the
// target: min = the coordinate rounded down and max = the target when moving up, else min = the target
// and max = the coordinate rounded up. (Bounds from the truncated coordinate would stop a layer standing at
// a negative fractional position at once: truncation rounds it up, past where it stands.)
void BoundsToward(double current, int32_t target, int32_t& low, int32_t& high) {
  if (current < target) {
    low = TruncateToInt(std::floor(current));
    high = target;
  } else {
    low = target;
    high = TruncateToInt(std::ceil(current));
  }
}

}  // namespace

void GraphicLayer::SetTransmittance(double value) {
  EngineLockHold hold(engineLock);
  transmittance = value;
  Invalidate();
}

void GraphicLayer::StartFade(double target, int32_t ms) {
  EngineLockHold hold(engineLock);
  fadeTarget = target;
  if (ms <= 0) {
    fadeSpeed = 0;
    transmittance = target;
    Invalidate();
    return;
  }
  fadeSpeed = (target - transmittance) / ms;
}

void GraphicLayer::StartMoveTo(int32_t ms, int32_t toX, int32_t toY) {
  EngineLockHold hold(engineLock);
  double dx = toX - x, dy = toY - y;
  if (dx == 0 && dy == 0) return;
  if (ms <= 0) {
    moveMode = MoveMode::Still;
    MoveTo(toX, toY);
    return;
  }
  velocityX = dx / ms;
  velocityY = dy / ms;
  BoundsToward(x, toX, moveBounds.minX, moveBounds.maxX);
  BoundsToward(y, toY, moveBounds.minY, moveBounds.maxY);
  moveMode = MoveMode::StopAtBound;
}

void GraphicLayer::StartMoveToward(int32_t ms, int32_t step, int32_t toX, int32_t toY) {
  EngineLockHold hold(engineLock);
  double dx = toX - x, dy = toY - y;
  if ((dx == 0 && dy == 0) || step == 0) return;
  if (ms <= 0) {
    moveMode = MoveMode::Still;
    MoveTo(toX, toY);
    return;
  }
  double f = 1 / std::sqrt(dx * dx + dy * dy) * std::sqrt(static_cast<double>(step) * step);
  velocityX = dx * f / ms;
  velocityY = dy * f / ms;
  BoundsToward(x, toX, moveBounds.minX, moveBounds.maxX);
  BoundsToward(y, toY, moveBounds.minY, moveBounds.maxY);
  moveMode = MoveMode::StopAtBound;
}

void GraphicLayer::StartDrift(double perMsX, double perMsY, const MoveBounds& bounds, MoveMode mode) {
  EngineLockHold hold(engineLock);
  if (!std::isfinite(perMsX) || !std::isfinite(perMsY)) return;
  velocityX = perMsX;
  velocityY = perMsY;
  moveBounds = bounds;
  moveMode = mode;
}

void GraphicLayer::StopWrapping() {
  EngineLockHold hold(engineLock);
  if (moveMode == MoveMode::Wrap) moveMode = MoveMode::StopAtBound;
}

bool GraphicLayer::IsMoving() const {
  EngineLockHold hold(engineLock);
  return moveMode == MoveMode::StopAtBound;
}

bool GraphicLayer::IsFading() const {
  EngineLockHold hold(engineLock);
  return fadeSpeed != 0;
}

void GraphicLayer::SetScale(double factorX, double factorY) {
  EngineLockHold hold(engineLock);
  Invalidate();
  scaleX = factorX;
  scaleY = factorY;
  scaleActive = (factorX == 1.0 && factorY == 1.0) ? 0 : 1;
  Invalidate();
}

void GraphicLayer::SetScaleCentre(int32_t centreX, int32_t centreY) {
  EngineLockHold hold(engineLock);
  if (scaleActive == 1) Invalidate();
  scaleCentreX = centreX;
  scaleCentreY = centreY;
  if (scaleActive == 1) Invalidate();
}

void GraphicLayer::StartScaleScroll(double targetX, double targetY, int32_t ms) {
  EngineLockHold hold(engineLock);
  if (scaleActive == 0) {
    scaleX = 1.0;
    scaleY = 1.0;
  }
  scaleTargetX = targetX;
  scaleTargetY = targetY;
  if (ms <= 0) {
    scaleScrolling = 0;
    SetScale(targetX, targetY);
    return;
  }
  scaleSpeedX = (targetX - scaleX) / ms;
  scaleSpeedY = (targetY - scaleY) / ms;
  scaleScrolling = 1;
}

void GraphicLayer::SetRotation(double angle) {
  EngineLockHold hold(engineLock);
  Invalidate();
  rotationMode = RotationMode::None;
  rotationSpeed = 0;
  rotationTarget = 0;
  rotation = angle;
  Invalidate();
}

void GraphicLayer::SetRotationCentre(int32_t centreX, int32_t centreY) {
  EngineLockHold hold(engineLock);
  Invalidate();
  rotationCentreX = centreX;
  rotationCentreY = centreY;
  Invalidate();
}

void GraphicLayer::StartRotation(int32_t target, int32_t ms, RotationMode mode) {
  EngineLockHold hold(engineLock);
  if (ms <= 0) {
    SetRotation(target);
    return;
  }
  rotationTarget = target;
  rotationMode = mode;
  rotationSpeed = (target - rotation) / ms;
}

void GraphicLayer::StopRotation() {
  EngineLockHold hold(engineLock);
  rotationMode = RotationMode::None;
  rotationTarget = 0;
  rotationSpeed = 0;
  Invalidate();
}

}  // namespace graphics
