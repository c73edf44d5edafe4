// The sound commands' names in the command table.
#include "script/family_binding.h"
#include "sound/commands/sound_commands.h"

namespace sound {

// Pairs each script-visible command name with its handler and hands the whole table to the script
// layer in one call, so a new sound command is added as one more entry in this table.
void BindSoundCommands() {
  // Static constexpr, so the 29 entries are fixed at compile time and stay in place for the whole
  // run instead of being built on each call; names are spelled as scripts write them, e.g.
  // "SoundStopALL" for SoundStopAllCommand.
  static constexpr script::CommandBinding bindings[] = {
      {"SoundLoad", SoundLoadCommand},
      {"SoundLoadStream", SoundLoadStreamCommand},
      {"SoundDelete", SoundDeleteCommand},
      {"SoundDeleteToFade", SoundDeleteToFadeCommand},
      {"SoundPlayLoop", SoundPlayLoopCommand},
      {"SoundPlay", SoundPlayCommand},
      {"SoundPlayOneOnly", SoundPlayOneOnlyCommand},
      {"SoundStop", SoundStopCommand},
      {"SoundStopToFade", SoundStopToFadeCommand},
      {"SoundLoopSet", SoundLoopSetCommand},
      {"SoundLoopGet", SoundLoopGetCommand},
      {"SoundVolume", SoundVolumeCommand},
      {"SoundVolumeToFade", SoundVolumeToFadeCommand},
      {"SoundStopALL", SoundStopAllCommand},
      {"SoundPlayWait", SoundPlayWaitCommand},
      {"SoundPlayCheck", SoundPlayCheckCommand},
      {"SoundSilentSet", SoundSilentSetCommand},
      {"SoundSilentGet", SoundSilentGetCommand},
      {"SoundGroupSet", SoundGroupSetCommand},
      {"SoundGroupVolumeSet", SoundGroupVolumeSetCommand},
      {"SoundGroupVolumeSetToFade", SoundGroupVolumeSetToFadeCommand},
      {"SoundGroupVolumeGet", SoundGroupVolumeGetCommand},
      {"SoundGroupSilentSet", SoundGroupSilentSetCommand},
      {"SoundGroupSilentSetToFade", SoundGroupSilentSetToFadeCommand},
      {"SoundGroupSilentGet", SoundGroupSilentGetCommand},
      {"SoundGroupAutomodeSkipSet", SoundGroupAutomodeSkipSetCommand},
      {"SoundGroupAutomodeSkipGet", SoundGroupAutomodeSkipGetCommand},
      {"SoundGroupRestrainTarget", SoundGroupRestrainTargetCommand},
      {"HistorySoundGroupSet", HistorySoundGroupSetCommand},
  };
  // The array goes over whole, with no separate count passed beside it.
  script::BindFamily(bindings);
}

}  // namespace sound
