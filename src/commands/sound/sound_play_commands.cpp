// Loading, playing and checking numbered sounds, and the silenced numbers.
#include <mutex>

#include "commands/sound/sound_command_helpers.h"
#include "commands/sound/sound_commands.h"
#include "commands/sound/voice_history.h"
#include "core/system_record.h"
#include "platform/clock.h"
#include "script/engine_hooks.h"
#include "script/player_wait.h"
#include "script/script_context.h"
#include "sound/silenced_sounds.h"
#include "sound/sound_device.h"
#include "sound/sound_manager.h"

namespace sound {

using script::Arguments;
using script::CommandResult;
using script::CommandResultPtr;
using script::ScriptContext;

namespace {

// A playing sound replaced by SoundPlay with a file fades out this long first (ms).
constexpr int32_t ReplaceFadeMs = 100;
// The first voice of a page cuts the other sounds played once in 100 ms: volume × 0.01 per ms.
constexpr double VoiceCutRatePerMs = 0.01;
// SoundPlayWait looks at the sound this often (ms).
constexpr uint32_t PlayWaitStepMs = 100;

// Not started while skipping: the number's groups say so, the frame is skippable, and a skip mode or the
// held skip key is on.
bool SuppressedBySkipping(ScriptContext& context, int32_t number) {
  const script::ScriptFrame* frame = context.topFrame;
  // There is no suppression without a top frame, or when that frame's frameSkipMode is 0.
  if (frame == nullptr || frame->frameSkipMode == 0) return false;
  // Next, the number's groups must mark it as skip-suppressed; otherwise it plays even while
  // skipping.
  if (!context.soundManager->IsSkipSuppressed(number)) return false;
  const core::SystemRecord& record = core::systemRecord;
  // Any one of these is enough: skip mode on; read-skip mode on for an already-executed line; or
  // the skip input held.
  return record.skipMode == 1 || (record.alreadySkipMode == 1 && context.alreadyExecuted != 0) ||
         script::GameInputCounter(script::PlayerInput::Skip).held == 1;
}

bool IsVoiceOfPage(ScriptContext& context, int32_t number) {
  // The count is capped again so that a stored count larger than the array cannot run past it.
  const int32_t count = std::min(context.historySoundGroupCount, script::HistorySoundGroupCapacity);
  for (int32_t i = 0; i < count; ++i)
    if (context.soundManager->IsInGroup(number, context.historySoundGroups[static_cast<size_t>(i)])) return true;
  return false;
}

// The page's first voice cuts, within 100 ms, every other sound played once that is not a voice.
void CutSoundsForFirstVoice(SoundManager& manager, int32_t voiceNumber) {
  // The sounds left alone are: those not playing, looping ones, the new voice itself, and those
  // IsSkippableVoice accepts. The rate is scaled by each volume; for example, 500 loses 5 per ms
  // and reaches 0 after 100 ms.
  manager.ForEachSound([&manager, voiceNumber](SoundObject& sound) {
    if (sound.playing != 1 || sound.looping != 0 || sound.number == voiceNumber) return;
    if (manager.IsSkippableVoice(sound.number)) return;
    sound.StartFade(0, FadeEnd::Stop, -sound.volume * VoiceCutRatePerMs);
  });
}

void NoteVoice(ScriptContext& context, SoundObject& sound) {
  const script::ScriptFrame* frame = context.topFrame;
  // Sounds played from a menu frame are never recorded as page voices.
  if (frame != nullptr && frame->menuFrame != 0) return;
  if (!IsVoiceOfPage(context, sound.number)) return;
  // Only when no names are pending yet is this the page's first voice. Because of that, the cut
  // runs once per page and not for later voices.
  if (!HasPendingVoiceNames(context)) CutSoundsForFirstVoice(*context.soundManager, sound.number);
  std::string name;
  {
    // The file name is read under soundLock, the same lock SoundDeleteCommand holds. A sound
    // without a name adds an empty name.
    std::lock_guard guard(soundLock);
    name = sound.fileName.value_or(std::string());
  }
  AppendPendingVoiceName(context, name);
}

}  // namespace

CommandResultPtr SoundLoadCommand(ScriptContext& context, const Arguments& arguments) {
  // The number's sound is always recreated before loading, so any earlier sound under that number
  // is replaced.
  SoundObject* sound = RecreateSound(*context.soundManager, arguments.Int(0));
  (void)sound->Load(arguments.Text(1));
  return nullptr;
}

CommandResultPtr SoundLoadStreamCommand(ScriptContext& context, const Arguments& arguments) {
  // The loop-back value is 0 unless a third argument is given.
  const int32_t loopBack = arguments.Count() >= 3 ? arguments.Int(2) : 0;
  SoundObject* sound = RecreateSound(*context.soundManager, arguments.Int(0));
  // If opening the stream fails, the whole file is loaded into the same sound instead.
  if (!sound->OpenStream(arguments.Text(1), loopBack)) (void)sound->Load(arguments.Text(1));
  return nullptr;
}

CommandResultPtr SoundDeleteCommand(ScriptContext& context, const Arguments& arguments) {
  if (arguments.Count() < 1) return nullptr;
  // Deletion holds soundLock so that NoteVoice never reads the name of a sound while it is being
  // deleted.
  std::lock_guard guard(soundLock);
  (void)context.soundManager->DeleteSound(arguments.Int(0));
  return nullptr;
}

CommandResultPtr SoundPlayCommand(ScriptContext& context, const Arguments& arguments) {
  const int32_t count = arguments.Count();
  if (count != 1 && count != 2) return nullptr;
  SoundManager& manager = *context.soundManager;
  const int32_t number = arguments.Int(0);
  // Suppression is worked out once: either the number is on the silenced list or skipping applies
  // to it.
  const bool suppressed = IsSoundSilenced(number) || SuppressedBySkipping(context, number);

  // With only the number, the existing sound is played again without reloading, and it is not
  // noted as a voice.
  if (count == 1) {
    SoundObject* sound = manager.FindSound(number);
    if (sound != nullptr && !suppressed) (void)sound->PlayOnce();
    return nullptr;
  }
  SoundObject* old = manager.FindSound(number);
  // A sound of the number that is still playing gets a 100 ms fade before the number's sound is
  // recreated.
  if (old != nullptr && old->playing == 1) (void)old->StopWithFade(ReplaceFadeMs);
  SoundObject* sound = RecreateSound(manager, number);
  if (suppressed) {
    // The sound exists with its name (for save files and the history) and is not decoded.
    sound->SetName(arguments.Text(1));
  } else {
    (void)sound->Load(arguments.Text(1));
    (void)sound->PlayOnce();
  }
  // Runs even when playback was suppressed, so a skipped voice's name still goes into the page's
  // voice names.
  NoteVoice(context, *sound);
  return nullptr;
}

CommandResultPtr SoundPlayOneOnlyCommand(ScriptContext& context, const Arguments& arguments) {
  (void)SoundPlayCommand(context, arguments);
  if (arguments.Count() < 1) return nullptr;
  SoundObject* sound = context.soundManager->FindSound(arguments.Int(0));
  // The flag is set after SoundPlay has run, on whichever sound then holds the number.
  if (sound != nullptr) sound->deleteWhenFinished = 1;
  return nullptr;
}

CommandResultPtr SoundPlayLoopCommand(ScriptContext& context, const Arguments& arguments) {
  const int32_t count = arguments.Count();
  const int32_t number = arguments.Int(0);
  // Only the silenced list blocks looping playback; skipping is not checked, unlike SoundPlay.
  const bool suppressed = IsSoundSilenced(number);
  if (count == 1) {
    SoundObject* sound = context.soundManager->FindSound(number);
    if (sound != nullptr && !suppressed) (void)sound->Play(PlayMode::Looping);
  } else if (count == 2) {
    SoundObject* sound = RecreateSound(*context.soundManager, number);
    (void)sound->Load(arguments.Text(1));
    if (!suppressed) (void)sound->Play(PlayMode::Looping);
  }
  return nullptr;
}

CommandResultPtr SoundPlayWaitCommand(ScriptContext& context, const Arguments& arguments) {
  SoundObject* sound = context.soundManager->FindSound(arguments.Int(0));
  // The wait applies only to a sound that exists, does not loop, and is playing once at the moment
  // of the call.
  if (sound == nullptr || sound->looping != 0 || sound->GetStatus() != SoundStatusPlayingOnce) return nullptr;
  // The status is polled every 100 ms. The loop ends on a stop request, on skipping, on the held
  // skip input, or when the status changes, so a finished sound is noticed up to 100 ms late.
  for (;;) {
    if (script::HasStopRequest() || context.IsSkipping()) break;
    if (script::GameInputCounter(script::PlayerInput::Skip).held == 1) break;
    script::ParkedSleep(PlayWaitStepMs);
    if (sound->GetStatus() != SoundStatusPlayingOnce) break;
  }
  return nullptr;
}

CommandResultPtr SoundPlayCheckCommand(ScriptContext& context, const Arguments& arguments) {
  SoundObject* sound = context.soundManager->FindSound(arguments.Int(0));
  // A number with no sound reports SoundStatusStopped.
  return CommandResult::MakeInteger(sound != nullptr ? sound->GetStatus() : SoundStatusStopped);
}

CommandResultPtr SoundSilentSetCommand(ScriptContext&, const Arguments& arguments) {
  // The flag is set only when both the number and the flag are given.
  if (arguments.Count() >= 2) SetSoundSilenced(arguments.Int(0), arguments.Int(1));
  return nullptr;
}

CommandResultPtr SoundSilentGetCommand(ScriptContext&, const Arguments& arguments) {
  return CommandResult::MakeInteger(IsSoundSilenced(arguments.Int(0)) ? 1 : 0);
}

}  // namespace sound
