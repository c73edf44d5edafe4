// Stopping, fading, looping and the volume of numbered sounds.
#include <algorithm>

#include "commands/sound/sound_command_helpers.h"
#include "commands/sound/sound_commands.h"
#include "platform/clock.h"
#include "script/script_context.h"
#include "sound/sound_manager.h"

namespace sound {

using script::Arguments;
using script::CommandResult;
using script::CommandResultPtr;
using script::ScriptContext;

namespace {

// SoundStop with one argument fades out this long (ms).
constexpr int32_t StopFadeMs = 1000;
// SoundStopALL: volume × 0.002 per ms, so every sound is silent after 500 ms.
constexpr double StopAllRatePerMs = 0.002;

// A fade of the sound to silence over ms, with the end action, without waiting. 0 ms: Stop at once.
void FadeOutWithoutWaiting(SoundObject& sound, int32_t ms, FadeEnd end) {
  // A zero time would divide by zero in the rate below, so the sound stops at once instead.
  if (ms == 0) {
    (void)sound.Stop();
    return;
  }
  // The rate per ms is taken from the current volume so that the fade reaches 0 exactly at ms. For
  // example, volume 800 over 400 ms gives -2.0 per ms, and the end action is the one passed in.
  sound.StartFade(0, end, -static_cast<double>(sound.volume) / ms);
}

}  // namespace

CommandResultPtr SoundStopCommand(ScriptContext& context, const Arguments& arguments) {
  SoundObject* sound = context.soundManager->FindSound(arguments.Int(0));
  if (sound == nullptr) return nullptr;
  // With only the number, the fade is always the fixed 1000 ms, even while skipping.
  if (arguments.Count() == 1) {
    (void)sound->StopWithFade(StopFadeMs);
    return nullptr;
  }
  const int32_t ms = arguments.Int(1);
  // Skipping or a 0 ms time stops the sound at once instead of fading it.
  if (!context.IsSkipping() && ms != 0) {
    (void)sound->StopWithFade(ms);
  } else {
    (void)sound->Stop();
  }
  return nullptr;
}

CommandResultPtr SoundStopToFadeCommand(ScriptContext& context, const Arguments& arguments) {
  SoundObject* sound = context.soundManager->FindSound(arguments.Int(0));
  // Unlike SoundStop, skipping is not checked here, and FadeTimeArgument gets the count and the
  // index 1 to work out the time.
  if (sound != nullptr) FadeOutWithoutWaiting(*sound, FadeTimeArgument(arguments.Count(), 1, arguments.Int(1)), FadeEnd::Stop);
  return nullptr;
}

CommandResultPtr SoundDeleteToFadeCommand(ScriptContext& context, const Arguments& arguments) {
  SoundObject* sound = context.soundManager->FindSound(arguments.Int(0));
  if (sound != nullptr) FadeOutWithoutWaiting(*sound, FadeTimeArgument(arguments.Count(), 1, arguments.Int(1)), FadeEnd::Delete);
  return nullptr;
}

CommandResultPtr SoundLoopSetCommand(ScriptContext& context, const Arguments& arguments) {
  SoundObject* sound = context.soundManager->FindSound(arguments.Int(0));
  // Any nonzero value becomes 1. With only the number, the loop flag is left as it is.
  if (sound != nullptr && arguments.Count() >= 2) sound->looping = arguments.Int(1) != 0 ? 1 : 0;
  return nullptr;
}

CommandResultPtr SoundLoopGetCommand(ScriptContext& context, const Arguments& arguments) {
  SoundObject* sound = context.soundManager->FindSound(arguments.Int(0));
  // A number with no sound reads as 0, the same as a sound that does not loop.
  return CommandResult::MakeInteger(sound != nullptr && sound->looping != 0 ? 1 : 0);
}

CommandResultPtr SoundVolumeCommand(ScriptContext& context, const Arguments& arguments) {
  SoundObject* sound = context.soundManager->FindSound(arguments.Int(0));
  if (sound == nullptr) return nullptr;
  (void)sound->SetVolume(arguments.Count() == 1 ? sound->volume.load() : arguments.Int(1));
  return nullptr;
}

CommandResultPtr SoundVolumeToFadeCommand(ScriptContext& context, const Arguments& arguments) {
  // Both the number and the target volume are needed; the time is optional.
  if (arguments.Count() < 2) return nullptr;
  SoundObject* sound = context.soundManager->FindSound(arguments.Int(0));
  if (sound == nullptr) return nullptr;
  const int32_t target = arguments.Int(1);
  const int32_t ms = FadeTimeArgument(arguments.Count(), 2, arguments.Int(2));
  // 0 ms (or less) counts as 1 ms: the fade completes at the next tick.
  sound->StartFade(target, FadeEnd::None, (static_cast<double>(target) - sound->volume) / std::max(ms, 1));
  platform::Sleep(0);
  return nullptr;
}

CommandResultPtr SoundStopAllCommand(ScriptContext& context, const Arguments&) {
  context.soundManager->ForEachSound([](SoundObject& sound) {
    // Only sounds with playing == 1 fade. Because the rate is scaled by each sound's own volume, a
    // sound at 800 loses 1.6 per ms and one at 200 loses 0.4 per ms, and both reach 0 after 500
    // ms.
    if (sound.playing == 1) sound.StartFade(0, FadeEnd::Stop, -sound.volume * StopAllRatePerMs);
  });
  return nullptr;
}

}  // namespace sound
