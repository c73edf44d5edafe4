// The sound commands' names in the command table.
#include "commands/sound/sound_commands.h"
#include "script/family_binding.h"
#include "commands/sound/media_commands.h"

namespace sound {

// Registers every sound, CD, MIDI and movie command under its script name with one BindFamily
// call. The table is static constexpr, so it has static storage and is built at compile time.
// Names are kept exactly as spelled here, including the capitalised "SoundStopALL".
// "MovieVolumeSet" and "MovieVolumeGet" both run MovieVolumeCommand, so that one handler serves
// both names.
void BindSoundCommands() {
  // Each entry pairs the name a script uses with its handler. A new command needs its handler
  // declared in the included headers and an entry here.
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
      {"CD", CdCommand},
      {"CDPlayMode", CdPlayModeCommand},
      {"CDNameSet", CdNameSetCommand},
      {"CDWait", CdWaitCommand},
      {"CDPlayTime", CdPlayTimeCommand},
      {"CDSilentSet", CdSilentSetCommand},
      {"CDSilentGet", CdSilentGetCommand},
      {"MIDIPlay", MidiPlayCommand},
      {"MIDIStop", MidiStopCommand},
      {"MoviePlay", MoviePlayCommand},
      {"MovieVolumeSet", MovieVolumeCommand},
      {"MovieVolumeGet", MovieVolumeCommand},
  };
  // The array is passed whole, so its length comes from the array type and needs no separate
  // count.
  script::BindFamily(bindings);
}

}  // namespace sound
