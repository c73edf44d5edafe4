// SoundManager: every numbered sound of the game state, the 34 sound groups with their volumes, silent
// flags and AutomodeSkip values, the fades of groups and sounds, the ducking of chosen groups while a
// voice plays, and the ring of ten one-shot sounds that the selection areas play.
//
// Sounds are kept sorted by number (sounds of one number in their order of creation) and owned by the
// manager. Group volumes multiply into each sound's effective volume. The fade timer advances every fade
// through FadeTick every 10 ms. Fades are timed by the manager's fade clock: each fade notes the reading
// at which it started and moves on by the time since its last move, so a fade takes its given time from
// the moment it started, however the ticks fall.
//
// Threads: everything here takes soundLock itself (it is recursive), except DeleteSound, whose callers
// hold it. A pointer from FindSound stays valid until that sound is deleted, which only the engine thread
// does (commands, loading a state, the return to the title); other threads that keep a sound across a
// wait identify it by its serial instead (IsListed).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "sound/sound_object.h"

namespace sound {

constexpr int32_t SoundGroupCount = 34;
constexpr int32_t NoRestrainGroup = 34;  // "none" for the ducked groups
constexpr int32_t VoiceGroupCapacity = 34;
constexpr int32_t OneShotRingSize = 10;

// AutomodeSkip values of a group: 1 means all of them; otherwise these bits.
constexpr int32_t AutomodeSkipAll = 1;
constexpr int32_t AutomodeSkipNotWhileSkipping = 2;  // SoundPlay does not start it while skipping
constexpr int32_t AutomodeSkipVoice = 4;             // a voice: waited for, cut by skipping and key waits

struct SoundGroup {
  int32_t rangeMin = 0;  // inclusive range of sound numbers; both 0 = not defined
  int32_t rangeMax = 0;
  int32_t volume = 1000;      // per mille
  uint8_t silent = 0;         // the group's sounds have effective volume 0
  int32_t automodeSkip = 0;
  double fadeSpeed = 0.0;     // per mille per ms; 0 = not fading
  int32_t fadeTarget = 0;
  uint8_t restoreOnFadeEnd = 0;  // at the end of the fade the volume becomes restoreVolume
  int32_t restoreVolume = 1000;
  uint8_t silentAtFadeEnd = 0;   // at the end of the fade the group becomes silent
  double fadeLevel = 0.0;        // the exact level of a running fade, kept between ticks
  uint32_t fadeClock = 0;        // the fade clock's reading up to which the fade has moved (ms)

  bool IsDefined() const { return rangeMin != 0 || rangeMax != 0; }
  bool Contains(int32_t number) const { return IsDefined() && rangeMin <= number && number <= rangeMax; }
};

class SoundManager {
 public:
  // Empty list, every group undefined at volume 1000, no ducking, not registered with the fade timer.
  SoundManager();
  // Leaves the fade timer, then destroys every sound and the one-shot ring.
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Reaps finished sounds, then makes a sound of the device's kind with the number and inserts it after
  // the sounds of lower or equal number. The manager registers with the fade timer at its first sound, or
  // at its first group fade when that comes earlier (a group fade before any sound would otherwise stand
  // still).
  SoundObject* CreateSound(int32_t number);
  // The first sound with the number, or null.
  SoundObject* FindSound(int32_t number);
  // Unlinks, stops and destroys the first sound with the number; the caller holds soundLock.
  bool DeleteSound(int32_t number);
  // Unlinks, stops and destroys the sound with that serial (another sound may share its number); true when
  // it was listed.
  bool DeleteSoundWithSerial(uint64_t serial);
  // Destroys every sound of the list and of the one-shot ring.
  void DeleteAll();
  // Destroys every sound that finished a fade with deleteAfterFade, and every sound with
  // deleteWhenFinished whose status is 0.
  void ReapFinished();
  // Plays the template's file once in the next slot of the one-shot ring, as the template's number (so
  // its groups apply); the eleventh call cuts the first. The template is not touched.
  void PlayOneShot(const SoundObject& templateSound);

  // Groups. An invalid group number (outside 0..33) does nothing and gives the value in brackets.
  bool SetGroupRange(int32_t group, int32_t a, int32_t b);                // [false]
  bool IsInGroup(int32_t number, int32_t group);                          // [false]
  bool IsInSilentGroup(int32_t number);
  bool IsSkippableVoice(int32_t number);   // a group with AutomodeSkip 1 or the voice bit holds it
  bool IsSkipSuppressed(int32_t number);   // a group with AutomodeSkip 1 or the not-while-skipping bit
  int32_t SetGroupVolume(int32_t group, int32_t volume);                   // [1000]
  int32_t FadeGroupVolume(int32_t group, int32_t target, int32_t ms);      // [1000]
  int32_t GetGroupVolume(int32_t group);                                   // [1000]
  int32_t SetGroupSilent(int32_t group, int32_t flag);                     // [0]
  int32_t FadeGroupSilent(int32_t group, int32_t on, int32_t ms);          // [0]
  int32_t GetGroupSilent(int32_t group);                                   // [0]
  int32_t SetGroupAutomodeSkip(int32_t group, int32_t value);              // [0]
  int32_t GetGroupAutomodeSkip(int32_t group);                             // [0]
  // Every playing sound gets SetVolume(its volume), so changed group levels apply; every other sound is
  // stopped.
  bool ApplyVolumes();
  // Ducking: while a voice plays, groups a and b fade to `volume` (1000 switches ducking off; group 34 is
  // none).
  bool SetRestrainTarget(int32_t volume, int32_t groupA, int32_t groupB);
  // The groups whose sounds count as voices for the ducking (at most 34 are kept).
  bool SetVoiceGroups(std::span<const int32_t> groups);
  // The product of the volumes of the groups holding the number (1000 when none), each step truncated.
  int32_t GroupVolumeProduct(int32_t number);
  // The fade timer's step: ducking, group fades, sound fades and play requests. Every fade moves on by the
  // time from its last move (or its start) to the present reading of the fade clock. A ducking fade that
  // the tick starts counts from the previous tick: the voice started or ended since then.
  bool FadeTick();
  // The clock that fades are timed by, in ms (platform::TimeGetTime unless replaced, as tests do to tick
  // by hand); read under soundLock.
  using FadeClock = std::function<uint32_t()>;
  void SetFadeClock(FadeClock clock);
  uint32_t FadeClockNow();

  // Fades every listed sound to silence at volume × rate per ms and deletes it at the end of the fade
  // (the return to the title and loading a state use 0.002: 500 ms).
  void FadeOutAndDeleteAll(double ratePerMs);
  // True while the sound with this serial is in the list.
  bool IsListed(uint64_t serial);
  // The list, in order; hold soundLock while walking it.
  const std::vector<std::unique_ptr<SoundObject>>& Sounds() const { return sounds; }
  // Calls f for every listed sound under soundLock; f must not wait for a fade.
  void ForEachSound(const std::function<void(SoundObject&)>& f);

  // Group state, read by the save writer under soundLock.
  const std::array<SoundGroup, SoundGroupCount>& Groups() const { return groups; }

 private:
  // Unlinks, stops and destroys the first listed sound that matches; false when none does.
  bool DeleteFirstSound(const std::function<bool(const SoundObject&)>& matches);
  SoundGroup* Group(int32_t group);
  void JoinFadeTimer();
  void EndGroupFade(SoundGroup& group);
  bool VoicePlaying();
  std::unique_ptr<SoundObject> MakeSound();

  std::vector<std::unique_ptr<SoundObject>> sounds;  // sorted by number
  std::array<SoundGroup, SoundGroupCount> groups{};
  std::array<int32_t, VoiceGroupCapacity> voiceGroups{};
  int32_t voiceGroupCount = 0;
  int32_t restrainGroupA = NoRestrainGroup;
  int32_t restrainGroupB = NoRestrainGroup;
  int32_t restrainVolume = 1000;
  uint8_t fadeTimerRegistered = 0;
  FadeClock fadeClock;
  uint32_t lastTick = 0;  // the fade clock's reading at the previous FadeTick
  bool ticked = false;    // lastTick holds a reading
  // The one-shot sounds of the selection areas: in no list, unseen by group fades, ApplyVolumes and save
  // files. One ring per manager; there is one manager in the program.
  std::array<std::unique_ptr<SoundObject>, OneShotRingSize> oneShotRing;
  int32_t oneShotNext = 0;
};

}  // namespace sound
