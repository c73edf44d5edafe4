/*
 * Owns the sound objects, kept sorted by number and made in the kind the device mode asks for,
 * together with the sound groups and a ring of one-shot sounds. FadeTick runs under soundLock on
 * each fade-timer tick. It ducks the restrained groups while a voice plays, steps group fades and
 * then per-sound fades by the time since each fade's clock, and plays requested sounds. Sounds
 * marked for deletion are removed by ReapFinished, which CreateSound runs first.
 */
#include "sound/sound_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/clock.h"
#include "sound/direct_sound_object.h"
#include "sound/fade_timer.h"
#include "sound/play_sound_object.h"
#include "sound/sound_device.h"

namespace sound {
namespace {

// Ducking fades: down in 200 ms while a voice plays, back to full level in 500 ms afterwards.
constexpr int32_t DuckDownMs = 200;
constexpr int32_t DuckUpMs = 500;

// Fade rate per ms over a duration; a duration of 0 or less counts as 1 ms, so the fade ends at the next
// tick instead of dividing by zero.
double RatePerMs(double change, int32_t ms) { return change / std::max(ms, 1); }

int32_t TruncToInt(double value) {
  return static_cast<int32_t>(std::clamp(std::trunc(value), double{INT32_MIN}, double{INT32_MAX}));
}

// Moves a fade on by the elapsed time. The level keeps its fraction between ticks; when the volume was
// changed from outside meanwhile, the fade goes on from that volume. True while the fade has not
// reached its target (the new volume is in `next`), false when it ends now.
bool StepFade(double& level, int32_t volume, int32_t target, double speed, uint32_t elapsedMs, int32_t& next) {
  // The fraction survives while the volume still equals the truncated level. Level 500.6 with
  // volume 500 is kept, but a volume set to 300 meanwhile restarts the level at 300.
  if (TruncToInt(level) != volume) level = volume;
  if (speed > 0) {
    if (target <= volume) return false;
    // Example: volume 500, target 1000, speed 0.5 per ms and 10 ms elapsed give a level of 505 and
    // next 505.
    level += elapsedMs * speed;
    // The min stops the last step at the target; the next tick then finds the target reached and
    // ends the fade.
    next = std::min(TruncToInt(level), target);
  } else {
    if (target >= volume) return false;
    level += elapsedMs * speed;
    next = std::max(TruncToInt(level), target);
  }
  return true;
}

// The time a fade moves on by at the reading `now`: the time since its clock, which then moves to now.
// 0 when the fade started at or after the reading.
uint32_t TakeFadeTime(uint32_t& fadeClock, uint32_t now) {
  // The signed difference stays right across the wrap: a clock of 0xFFFFFFF0 and now 0x10 give 32.
  // A clock ahead of now gives 0 and is left in place.
  const auto passed = static_cast<int32_t>(now - fadeClock);  // the readings wrap at 2^32
  if (passed <= 0) return 0;
  fadeClock = now;
  return static_cast<uint32_t>(passed);
}

}  // namespace

SoundManager::SoundManager() : fadeClock(&platform::TimeGetTime) {}

void SoundManager::SetFadeClock(FadeClock clock) {
  std::lock_guard guard(soundLock);
  fadeClock = std::move(clock);
  // Clearing ticked makes the next FadeTick use its own reading as the previous one, so no
  // interval spans two clocks.
  ticked = false;
}

uint32_t SoundManager::FadeClockNow() {
  std::lock_guard guard(soundLock);
  return fadeClock();
}

SoundManager::~SoundManager() {
  std::lock_guard guard(soundLock);
  // First out of the fade timer, so that no tick reaches the sounds while they are destroyed.
  (void)UnregisterFromFadeTimer(this);
  DeleteAll();
}

void SoundManager::JoinFadeTimer() {
  if (fadeTimerRegistered != 0) return;
  (void)RegisterWithFadeTimer(this, true);
  fadeTimerRegistered = 1;
}

std::unique_ptr<SoundObject> SoundManager::MakeSound() {
  // The mode is read at creation, so sounds made before a mode change keep their kind.
  if (soundDeviceMode == SoundDeviceMode::DirectSound) return std::make_unique<DirectSoundObject>();
  return std::make_unique<PlaySoundObject>();
}

SoundObject* SoundManager::CreateSound(int32_t number) {
  ReapFinished();
  std::lock_guard guard(soundLock);
  JoinFadeTimer();
  std::unique_ptr<SoundObject> sound = MakeSound();
  sound->number = number;
  sound->owner = this;
  // upper_bound puts the new sound after all sounds with the same number. Inserting 3 into 1,3,3,5
  // lands at index 3, so FindSound, which returns the first match, keeps finding the oldest.
  auto at = std::upper_bound(sounds.begin(), sounds.end(), number,
                             [](int32_t n, const std::unique_ptr<SoundObject>& s) { return n < s->number; });
  return sounds.insert(at, std::move(sound))->get();
}

SoundObject* SoundManager::FindSound(int32_t number) {
  std::lock_guard guard(soundLock);
  for (const auto& sound : sounds)
    if (sound->number == number) return sound.get();
  return nullptr;
}

bool SoundManager::DeleteSound(int32_t number) {
  (void)DeleteFirstSound([number](const SoundObject& sound) { return sound.number == number; });
  return true;
}

bool SoundManager::DeleteSoundWithSerial(uint64_t serial) {
  return DeleteFirstSound([serial](const SoundObject& sound) { return sound.serial == serial; });
}

bool SoundManager::DeleteFirstSound(const std::function<bool(const SoundObject&)>& matches) {
  std::lock_guard guard(soundLock);
  auto at = std::find_if(sounds.begin(), sounds.end(), [&matches](const auto& s) { return matches(*s); });
  if (at == sounds.end()) return false;
  // The sound leaves the list before Stop runs, and it is destroyed when this function returns,
  // still under soundLock.
  std::unique_ptr<SoundObject> sound = std::move(*at);
  sounds.erase(at);
  (void)sound->Stop();
  return true;
}

void SoundManager::DeleteAll() {
  std::lock_guard guard(soundLock);
  // Moving the list out empties sounds before any destructor runs; clear() follows because a
  // moved-from vector's contents are unspecified.
  std::vector<std::unique_ptr<SoundObject>> doomed = std::move(sounds);
  sounds.clear();
  doomed.clear();
  for (auto& slot : oneShotRing) slot.reset();
  oneShotNext = 0;
}

void SoundManager::ReapFinished() {
  std::lock_guard guard(soundLock);
  for (size_t i = 0; i < sounds.size();) {
    SoundObject& sound = *sounds[i];
    // fadeDone catches sounds whose fade ended while deleteAfterFade was set; FadeTick stops them
    // but leaves the flag.
    bool fadeDone = sound.fadeSpeed == 0.0 && sound.deleteAfterFade != 0;
    bool finished = sound.deleteWhenFinished != 0 && sound.GetStatus() == SoundStatusStopped;
    if (!fadeDone && !finished) {
      ++i;
      continue;
    }
    std::unique_ptr<SoundObject> doomed = std::move(sounds[i]);
    // i is not advanced after an erase, since the next sound moves into slot i.
    sounds.erase(sounds.begin() + static_cast<ptrdiff_t>(i));
    (void)doomed->Stop();
  }
}

void SoundManager::PlayOneShot(const SoundObject& templateSound) {
  std::unique_ptr<SoundObject> slot;
  int32_t index;
  std::string name;
  {
    std::lock_guard guard(soundLock);
    index = oneShotNext;
    // Slots are used round robin, cycling 0 to OneShotRingSize − 1 and back to 0, so the oldest
    // slot is reused.
    oneShotNext = (oneShotNext + 1) % OneShotRingSize;
    // Taking the slot out leaves null in the ring until it is put back, so a call that reaches the
    // same index meanwhile makes a fresh sound.
    slot = std::move(oneShotRing[static_cast<size_t>(index)]);
    if (slot == nullptr) slot = MakeSound();
    slot->number = templateSound.number;
    slot->owner = this;
    name = templateSound.fileName.value_or(std::string());
  }
  // Decoding happens outside soundLock: the slot is out of the ring meanwhile, seen by no other thread.
  (void)slot->Load(name);
  (void)slot->PlayOnce();
  std::lock_guard guard(soundLock);
  auto& place = oneShotRing[static_cast<size_t>(index)];
  if (place == nullptr) place = std::move(slot);  // otherwise a later call took the slot: ours goes
}

SoundGroup* SoundManager::Group(int32_t group) {
  // Only 0 to SoundGroupCount − 1 name a group. Any other index gives null, which the callers turn
  // into their default results.
  if (group < 0 || group >= SoundGroupCount) return nullptr;
  return &groups[static_cast<size_t>(group)];
}

bool SoundManager::SetGroupRange(int32_t group, int32_t a, int32_t b) {
  std::lock_guard guard(soundLock);
  SoundGroup* g = Group(group);
  if (g == nullptr) return false;
  g->rangeMin = std::min(a, b);
  g->rangeMax = std::max(a, b);
  return true;
}

bool SoundManager::IsInGroup(int32_t number, int32_t group) {
  std::lock_guard guard(soundLock);
  const SoundGroup* g = Group(group);
  return g != nullptr && g->Contains(number);
}

bool SoundManager::IsInSilentGroup(int32_t number) {
  std::lock_guard guard(soundLock);
  return std::any_of(groups.begin(), groups.end(),
                     [number](const SoundGroup& g) { return g.Contains(number) && g.silent != 0; });
}

bool SoundManager::IsSkippableVoice(int32_t number) {
  std::lock_guard guard(soundLock);
  return std::any_of(groups.begin(), groups.end(), [number](const SoundGroup& g) {
    return g.Contains(number) && (g.automodeSkip == AutomodeSkipAll || (g.automodeSkip & AutomodeSkipVoice) != 0);
  });
}

bool SoundManager::IsSkipSuppressed(int32_t number) {
  std::lock_guard guard(soundLock);
  return std::any_of(groups.begin(), groups.end(), [number](const SoundGroup& g) {
    return g.Contains(number) &&
           (g.automodeSkip == AutomodeSkipAll || (g.automodeSkip & AutomodeSkipNotWhileSkipping) != 0);
  });
}

void SoundManager::EndGroupFade(SoundGroup& group) {
  // A fade into silence ends at the level saved to come back to, not at its target 0, and only
  // then makes the group silent.
  group.volume = group.restoreOnFadeEnd != 0 ? group.restoreVolume : group.fadeTarget;
  group.restoreOnFadeEnd = 0;
  group.fadeSpeed = 0.0;
  if (group.silentAtFadeEnd != 0) {
    group.silent = 1;
    group.silentAtFadeEnd = 0;
  }
}

int32_t SoundManager::SetGroupVolume(int32_t group, int32_t volume) {
  std::lock_guard guard(soundLock);
  SoundGroup* g = Group(group);
  if (g == nullptr) return 1000;
  // A running fade is first completed at its end state, which may make the group silent, so no
  // later tick overwrites the new volume.
  if (g->fadeSpeed != 0.0) {
    EndGroupFade(*g);
    g->fadeTarget = 0;
  }
  g->volume = volume;
  return volume;
}

int32_t SoundManager::FadeGroupVolume(int32_t group, int32_t target, int32_t ms) {
  std::lock_guard guard(soundLock);
  SoundGroup* g = Group(group);
  if (g == nullptr) return 1000;
  if (g->silent != 0) {
    g->volume = target;
    return target;
  }
  JoinFadeTimer();
  g->fadeTarget = target;
  g->restoreOnFadeEnd = 0;
  g->restoreVolume = target;
  g->silentAtFadeEnd = 0;
  g->fadeLevel = g->volume;
  g->fadeClock = FadeClockNow();
  // Example: volume 1000 and target 200 over 400 ms give -2 per ms; ms 0 ends the fade at the next
  // tick.
  g->fadeSpeed = RatePerMs(static_cast<double>(target) - g->volume, ms);
  return target;
}

int32_t SoundManager::GetGroupVolume(int32_t group) {
  std::lock_guard guard(soundLock);
  const SoundGroup* g = Group(group);
  return g == nullptr ? 1000 : g->volume;
}

int32_t SoundManager::SetGroupSilent(int32_t group, int32_t flag) {
  std::lock_guard guard(soundLock);
  SoundGroup* g = Group(group);
  if (g == nullptr) return 0;
  if (g->fadeSpeed != 0.0) {
    EndGroupFade(*g);
    g->fadeTarget = 0;
  }
  g->silent = static_cast<uint8_t>(flag);
  return flag;
}

int32_t SoundManager::FadeGroupSilent(int32_t group, int32_t on, int32_t ms) {
  std::lock_guard guard(soundLock);
  SoundGroup* g = Group(group);
  if (g == nullptr) return 0;
  JoinFadeTimer();
  const int32_t v = g->volume;
  const bool running = g->fadeSpeed != 0.0;
  if (on == 1) {
    if (g->silent != 0) return g->silentAtFadeEnd;
    // The level to come back to: the running fade's goal, unless that fade is itself one into silence.
    g->restoreVolume = running && g->restoreOnFadeEnd == 0 ? g->fadeTarget : v;
    g->restoreOnFadeEnd = 1;
    g->fadeTarget = 0;
    g->silentAtFadeEnd = 1;
    g->fadeLevel = v;
    g->fadeClock = FadeClockNow();
    g->fadeSpeed = RatePerMs(-static_cast<double>(v), ms);
    return g->silentAtFadeEnd;
  }
  // Turning sound back on fades up from 0. A silent group rises to the volume it kept, a fade into
  // silence is reversed to its saved level, and any other running fade keeps its own target. With
  // the group neither silent nor fading, nothing changes.
  if (g->silent != 0) {
    g->fadeTarget = v;  // the level kept while silent
  } else if (!running) {
    return g->silentAtFadeEnd;
  } else if (g->restoreOnFadeEnd == 1) {
    g->fadeTarget = g->restoreVolume;  // a fade into silence is reversed
  }
  g->restoreOnFadeEnd = 0;
  g->restoreVolume = v;
  g->silentAtFadeEnd = 0;
  g->volume = 0;
  g->silent = 0;
  g->fadeLevel = 0;
  g->fadeClock = FadeClockNow();
  g->fadeSpeed = RatePerMs(g->fadeTarget, ms);
  return g->silentAtFadeEnd;
}

int32_t SoundManager::GetGroupSilent(int32_t group) {
  std::lock_guard guard(soundLock);
  const SoundGroup* g = Group(group);
  return g == nullptr ? 0 : g->silent;
}

int32_t SoundManager::SetGroupAutomodeSkip(int32_t group, int32_t value) {
  std::lock_guard guard(soundLock);
  SoundGroup* g = Group(group);
  if (g == nullptr) return 0;
  g->automodeSkip = value;
  return value;
}

int32_t SoundManager::GetGroupAutomodeSkip(int32_t group) {
  std::lock_guard guard(soundLock);
  const SoundGroup* g = Group(group);
  return g == nullptr ? 0 : g->automodeSkip;
}

bool SoundManager::ApplyVolumes() {
  std::lock_guard guard(soundLock);
  for (const auto& sound : sounds) {
    // Each playing sound has its volume set again; every other listed sound is stopped.
    if (sound->playing == 1) {
      (void)sound->SetVolume(sound->volume);
    } else {
      (void)sound->Stop();
    }
  }
  return true;
}

bool SoundManager::SetRestrainTarget(int32_t volume, int32_t groupA, int32_t groupB) {
  std::lock_guard guard(soundLock);
  restrainVolume = volume;
  restrainGroupA = groupA;
  restrainGroupB = groupB;
  return true;
}

bool SoundManager::SetVoiceGroups(std::span<const int32_t> list) {
  std::lock_guard guard(soundLock);
  size_t count = std::min(list.size(), voiceGroups.size());
  std::copy_n(list.begin(), count, voiceGroups.begin());
  voiceGroupCount = static_cast<int32_t>(count);
  return true;
}

int32_t SoundManager::GroupVolumeProduct(int32_t number) {
  std::lock_guard guard(soundLock);
  int32_t product = 1000;
  for (const SoundGroup& g : groups)
    if (g.Contains(number)) product = TruncToInt(static_cast<double>(g.volume) * product / 1000.0);
  return product;
}

// Takes no lock itself. FadeTick calls it under soundLock, and the recursive lock lets IsInGroup
// take it again.
bool SoundManager::VoicePlaying() {
  for (const auto& sound : sounds) {
    // Only a sound played once, not looping, and reported as playing once counts as a voice.
    if (sound->playing != 1 || sound->looping != 0 || sound->GetStatus() != SoundStatusPlayingOnce) continue;
    for (int32_t i = 0; i < voiceGroupCount; ++i)
      if (IsInGroup(sound->number, voiceGroups[static_cast<size_t>(i)])) return true;
  }
  return false;
}

bool SoundManager::FadeTick() {
  std::lock_guard guard(soundLock);
  const uint32_t now = fadeClock();
  // The first tick uses now as previous, so a ducking fade started then is not backdated.
  const uint32_t previous = ticked ? lastTick : now;
  lastTick = now;
  ticked = true;

  // A restrain volume of 1000 turns ducking off.
  if (restrainVolume != 1000) {
    const bool voice = VoicePlaying();
    for (int32_t restrained : {restrainGroupA, restrainGroupB}) {
      SoundGroup* g = Group(restrained);
      // A group that is already fading is left alone until that fade ends.
      if (g == nullptr || g->fadeSpeed != 0.0) continue;
      if (voice && g->volume != restrainVolume) {
        (void)FadeGroupVolume(restrained, restrainVolume, DuckDownMs);
      } else if (!voice && g->volume != 1000) {
        (void)FadeGroupVolume(restrained, 1000, DuckUpMs);
      } else {
        continue;
      }
      // The new fade is backdated to the previous tick, so the group loop below moves it on by
      // this tick's interval at once. A silent group takes its volume without a fade and is
      // skipped here.
      if (g->fadeSpeed != 0.0) g->fadeClock = previous;
    }
  }

  bool groupFaded = false;
  for (SoundGroup& g : groups) {
    if (g.fadeSpeed == 0.0) continue;
    groupFaded = true;
    int32_t next = 0;
    // TakeFadeTime moves the group's clock to now, so each interval is counted once.
    if (StepFade(g.fadeLevel, g.volume, g.fadeTarget, g.fadeSpeed, TakeFadeTime(g.fadeClock, now), next)) {
      g.volume = next;
    } else {
      EndGroupFade(g);
    }
  }

  for (size_t i = 0; i < sounds.size(); ++i) {
    SoundObject& sound = *sounds[i];
    const double speed = sound.fadeSpeed;
    if (speed == 0.0) continue;
    const int32_t target = sound.fadeTarget;
    int32_t next = 0;
    if (StepFade(sound.fadeLevel, sound.volume, target, speed, TakeFadeTime(sound.fadeClock, now), next)) {
      (void)sound.SetVolume(next);
      continue;
    }
    (void)sound.SetVolume(target);
    sound.fadeSpeed = 0.0;
    sound.volume = target;
    if (sound.stopAfterFade != 0) {
      sound.stopAfterFade = 0;
      (void)sound.Stop();
    }
    if (sound.deleteAfterFade != 0) (void)sound.Stop();  // keeps the flag: the next ReapFinished deletes it
  }
  for (size_t i = 0; i < sounds.size(); ++i) {
    SoundObject& sound = *sounds[i];
    // exchange(0) takes the request atomically, so a request is played once even when it is set
    // while this loop runs.
    if (sound.playRequest.exchange(0) != 0) (void)sound.PlayOnce();
  }

  // Volumes are applied again only on ticks in which some group fade ran.
  if (groupFaded) (void)ApplyVolumes();
  return true;
}

void SoundManager::FadeOutAndDeleteAll(double ratePerMs) {
  std::lock_guard guard(soundLock);
  // The speed scales with each volume, so every sound reaches 0 at the same time. Rate 0.001 fades
  // 800 at -0.8 per ms and 400 at -0.4 per ms, and both take 1000 ms.
  for (const auto& sound : sounds) sound->StartFade(0, FadeEnd::Delete, -sound->volume * ratePerMs);
}

bool SoundManager::IsListed(uint64_t serial) {
  std::lock_guard guard(soundLock);
  return std::any_of(sounds.begin(), sounds.end(), [serial](const auto& s) { return s->serial == serial; });
}

void SoundManager::ForEachSound(const std::function<void(SoundObject&)>& f) {
  std::lock_guard guard(soundLock);
  // f runs while soundLock is held.
  for (const auto& sound : sounds) f(*sound);
}

}  // namespace sound
