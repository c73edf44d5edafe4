/*
 * Gives each sound a serial that is never reused, works out the volume that the groups let
 * through, and starts fades under soundLock so that a fade tick sees a fade's fields all at once.
 */
#include "sound/sound_object.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/clock.h"
#include "sound/sound_device.h"
#include "sound/sound_manager.h"

namespace sound {
namespace {

// Serials count up from 1. The counter is atomic, so sounds built on different threads still get
// distinct serials.
uint64_t NextSerial() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

}  // namespace

SoundObject::SoundObject() : serial(NextSerial()) {}

void SoundObject::SetName(std::string_view name) {
  Unload();
  std::lock_guard guard(soundLock);
  fileName = std::string(name);
}

bool SoundObject::Refill() { return false; }

bool SoundObject::OpenStream(std::string_view, int32_t) { return false; }

// Example: a group product of 500 and perMille 800 give trunc(500 × 800 / 1000) = 400. Volumes are
// not clamped, so the result is clamped to the int32 range.
int32_t SoundObject::EffectiveVolume(int32_t perMille) const {
  if (owner == nullptr) return perMille;
  if (owner->IsInSilentGroup(number)) return 0;
  double effective = std::trunc(static_cast<double>(owner->GroupVolumeProduct(number)) * perMille / 1000.0);
  return static_cast<int32_t>(std::clamp(effective, double{INT32_MIN}, double{INT32_MAX}));
}

void SoundObject::StartFade(int32_t target, FadeEnd end, double speed, bool addSpeed) {
  std::lock_guard guard(soundLock);
  fadeTarget = target;
  if (end == FadeEnd::Stop) stopAfterFade = 1;
  if (end == FadeEnd::Delete) deleteAfterFade = 1;
  const double running = fadeSpeed;
  // A speed added to a running fade keeps the level already reached. Any other start resets the
  // level to the present volume.
  if (!addSpeed || running == 0.0) fadeLevel = volume;
  // Noting the clock here means the next tick advances this fade only by the time since now.
  fadeClock = owner != nullptr ? owner->FadeClockNow() : platform::TimeGetTime();
  fadeSpeed = addSpeed ? running + speed : speed;
}

}  // namespace sound
