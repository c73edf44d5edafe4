// SoundObject: one numbered sound of the game (music, a voice or an effect), the operations every kind
// offers, and the fade fields that the fade timer advances.
//
// The SoundManager (sound_manager.h) creates the objects and keeps them sorted by number; which kind it
// creates depends on the device mode (DirectSoundObject with a working output, PlaySoundObject in the
// fall-back mode). A sound is named (SetName), loaded as a whole (Load) or opened as a stream
// (OpenStream), played, stopped, faded and unloaded.
//
// Threads: commands run on the engine thread; the fade timer (SetVolume, Stop, PlayOnce from its tick),
// the stream thread (Refill) and the UI thread (area sounds, the session pause) call the same objects.
// The fields that those threads share are atomics; a fade is started with StartFade, which writes its
// fields under soundLock, so a fade tick never sees half of it and never ends it by mistake. StopWithFade
// waits for the fade timer and must never be called while holding soundLock.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

class SoundManager;

// Values of GetStatus.
constexpr int32_t SoundStatusStopped = 0;    // stopped, finished or without sound
constexpr int32_t SoundStatusPlayingOnce = 1;
constexpr int32_t SoundStatusLooping = 4;

enum class PlayMode : uint8_t { Once = 0, Looping = 1 };

// What a fade does when it reaches its target.
enum class FadeEnd : uint8_t {
  None,    // the sound keeps playing at the target volume
  Stop,    // stopAfterFade: the sound is stopped
  Delete,  // deleteAfterFade: stopped, then deleted by the manager's next ReapFinished
};

class SoundObject {
 public:
  SoundObject();
  // Derived kinds unload in their destructors.
  virtual ~SoundObject() = default;
  SoundObject(const SoundObject&) = delete;
  SoundObject& operator=(const SoundObject&) = delete;

  // Back to the empty state: the sound stops, its name and data are freed. number, volume, owner,
  // playRequest and rememberedVolume stay.
  virtual void Unload() = 0;
  // Unloads, keeps the name and loads the sound (a file name or a TAB-separated list joined into one).
  // False when nothing playable was loaded; the name is kept either way.
  virtual bool Load(std::string_view name) = 0;
  // Unloads and keeps the name only; the sound is decoded at its first Play.
  virtual void SetName(std::string_view name);
  // Starts playing (a stopped static sound goes on from where it stopped). looping := mode, playing := 1.
  virtual bool Play(PlayMode mode) = 0;
  bool PlayOnce() { return Play(PlayMode::Once); }
  // Stops at once, ends any fade; playing := 0.
  virtual bool Stop() = 0;
  // Fades out over ms (0: Stop) and returns once the sound is silent and stopped. Never call this while
  // holding soundLock.
  virtual bool StopWithFade(int32_t ms) = 0;
  // rememberedVolume := volume, then StopWithFade(1000), keeping `playing` as it was (the session pause).
  virtual bool FadeOutAndRemember() = 0;
  // Stops where it is, without ending a fade or unregistering a stream; playing := 0.
  virtual bool Pause() = 0;
  // SoundStatusStopped, SoundStatusPlayingOnce or SoundStatusLooping.
  virtual int32_t GetStatus() = 0;
  // volume := perMille and applies the effective volume (groups included) to the output.
  virtual bool SetVolume(int32_t perMille) = 0;
  // The stream refill step (sound stream thread); false when there is nothing to refill.
  virtual bool Refill();
  // Unloads and opens the Ogg Vorbis play list as a stream. False when it cannot be streamed.
  virtual bool OpenStream(std::string_view names, int32_t loopBackIndexWanted);

  // 0 when the number lies in a defined silent group of the owner, else the group product applied to
  // `perMille` (just `perMille` without an owner).
  int32_t EffectiveVolume(int32_t perMille) const;
  // Starts a fade towards target at speed per mille per millisecond, with the end action; under soundLock.
  // The speed replaces the running one, unless addSpeed is set: then it is added (StopWithFade). Either
  // way the fade counts from now on the owner's fade clock.
  void StartFade(int32_t target, FadeEnd end, double speed, bool addSpeed = false);

  // Identifies the sound for as long as it lives; never reused (SoundManager::IsListed).
  const uint64_t serial;

  // --- fields ---
  int32_t number = 0;
  std::optional<std::string> fileName;  // code-page bytes; a file name or a TAB-separated list
  std::atomic<uint8_t> playing{0};      // 1 from Play until a stop; stays 1 when a sound played once ends
  std::atomic<uint8_t> looping{0};      // loop argument of the last Play (and SoundLoopSet)
  std::vector<uint8_t> pcm;             // decoded PCM of a static sound, the chunk buffer of a stream, or
                                        // the RIFF WAVE image of the fall-back mode
  std::vector<uint8_t> fileImage;       // the play-list item a stream decodes from
  std::atomic<int32_t> volume{1000};    // per mille; not clamped
  SoundManager* owner = nullptr;        // the manager that created it (not owned)
  uint8_t streamed = 0;                 // set by OpenStream, also when it failed; saved with the sound
  std::atomic<double> fadeSpeed{0.0};   // per mille per ms; 0 = no fade
  std::atomic<int32_t> fadeTarget{0};
  std::atomic<uint8_t> stopAfterFade{0};
  std::atomic<uint8_t> deleteAfterFade{0};
  std::atomic<uint8_t> deleteWhenFinished{0};  // the manager deletes it once its status is 0
  std::atomic<uint8_t> playRequest{0};         // the next fade tick clears it and calls PlayOnce
  int32_t loopBackIndex = 0;            // play-list item a looping stream returns to after its last one
  std::atomic<int32_t> rememberedVolume{0};    // volume kept by FadeOutAndRemember for the session resume
  // The exact level of a running fade, kept between ticks so that a fade takes its given time however
  // small its step per tick; guarded by soundLock.
  double fadeLevel = 0.0;
  // The owner's fade clock reading up to which the fade has moved (ms): set when a fade starts, so that
  // the next tick gives it only the time since; guarded by soundLock.
  uint32_t fadeClock = 0;
};

}  // namespace sound
