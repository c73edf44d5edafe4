// The sound commands of scripts: loading, playing, stopping and fading numbered sounds, the silenced
// numbers, the sound groups with their volumes, silent flags and AutomodeSkip values, the ducking of
// groups while a voice plays, and the groups whose sounds are voices.
//
// Every handler runs on the engine thread with the context's sound manager. To "find" a sound is
// SoundManager::FindSound; commands whose sound does not exist do nothing (the getters give 0). To
// "recreate" a sound is to delete the sound of that number under soundLock and create a new one. Fades are
// started with SoundObject::StartFade; a fade time of 0 in SoundVolumeToFade and the group fade commands
// completes the fade at the next tick of the fade timer. Commands that wait for a fade (SoundStop,
// SoundPlay with a file over a playing sound) never hold soundLock while they wait.
#pragma once

#include "script/command_table.h"

namespace sound {

// `SoundLoad` (number, file): recreate, then Load: the file, or a TAB-separated list joined into one
// sound, is decoded now.
script::CommandResultPtr SoundLoadCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundLoadStream` (number, file list [, loop-back index = 0]): recreate, then OpenStream; when that
// fails, Load instead.
script::CommandResultPtr SoundLoadStreamCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundDelete` (number): deletes the sound.
script::CommandResultPtr SoundDeleteCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundPlay` (number [, file]): plays once; with a file, a playing sound of that number fades out over
// 100 ms first and the number is recreated with the file. Not started when the number is silenced, or
// when its groups say so while skipping (the name is then kept only). A sound of the history's voice
// groups started outside a menu frame is a voice of the page: the page's first voice cuts the other
// sounds played once that are not voices (100 ms), and every voice's file name joins the page's voices.
script::CommandResultPtr SoundPlayCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundPlayOneOnly` (number [, file]): SoundPlay, then the sound is deleted by the next sound creation
// once it has finished.
script::CommandResultPtr SoundPlayOneOnlyCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundPlayLoop` (number [, file]): plays looping (with a file: recreated and loaded first); not started
// when the number is silenced.
script::CommandResultPtr SoundPlayLoopCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundPlayWait` (number): while the sound plays once, waits in 100 ms steps; a request (quit, load,
// return to the title), skipping or the held skip key ends the wait.
script::CommandResultPtr SoundPlayWaitCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundPlayCheck` (number): 0 stopped, finished or missing, 1 playing once, 4 looping.
script::CommandResultPtr SoundPlayCheckCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundSilentSet` (number, 0 or 1) and `SoundSilentGet` (number): the silenced numbers.
script::CommandResultPtr SoundSilentSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr SoundSilentGetCommand(script::ScriptContext& context, const script::Arguments& arguments);

// `SoundStop` (number [, ms]): one argument: fades out over 1000 ms and waits; two: when not skipping and
// ms ≠ 0, fades out over ms and waits, otherwise stops at once.
script::CommandResultPtr SoundStopCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundStopToFade` (number [, ms = 1000]): fades out and stops at the end, without waiting; 0 stops.
script::CommandResultPtr SoundStopToFadeCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundDeleteToFade` (number [, ms = 1000]): fades out, stops at the end and is deleted by the next sound
// creation, without waiting; 0 only stops.
script::CommandResultPtr SoundDeleteToFadeCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundLoopSet` (number, 0 or 1) and `SoundLoopGet` (number): the loop flag for the next play.
script::CommandResultPtr SoundLoopSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr SoundLoopGetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundVolume` (number [, volume]): sets the volume (one argument: applies the group levels again).
script::CommandResultPtr SoundVolumeCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundVolumeToFade` (number, target [, ms = 1000]): fades the volume to target; the sound goes on.
script::CommandResultPtr SoundVolumeToFadeCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundStopALL`: every playing sound fades out over 500 ms and stops.
script::CommandResultPtr SoundStopAllCommand(script::ScriptContext& context, const script::Arguments& arguments);

// `SoundGroupSet` (group, a, b): the group covers min(a, b) to max(a, b); (0, 0) removes it.
script::CommandResultPtr SoundGroupSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundGroupVolumeSet` (group [, volume]): one argument reads; two set it at once on every playing sound.
script::CommandResultPtr SoundGroupVolumeSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundGroupVolumeSetToFade` (group [, target [, ms = 1000]]): one argument reads; otherwise a fade.
script::CommandResultPtr SoundGroupVolumeSetToFadeCommand(script::ScriptContext& context,
                                                          const script::Arguments& arguments);
script::CommandResultPtr SoundGroupVolumeGetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundGroupSilentSet` (group [, 0 or 1]): one argument reads; two set the flag at once.
script::CommandResultPtr SoundGroupSilentSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundGroupSilentSetToFade` (group [, 1 or 0 [, ms = 1000]]): one argument reads; otherwise fades into
// silence (1) or back (0); the result is 1 when a fade into silence started.
script::CommandResultPtr SoundGroupSilentSetToFadeCommand(script::ScriptContext& context,
                                                          const script::Arguments& arguments);
script::CommandResultPtr SoundGroupSilentGetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SoundGroupAutomodeSkipSet` (group [, value]) and `SoundGroupAutomodeSkipGet` (group).
script::CommandResultPtr SoundGroupAutomodeSkipSetCommand(script::ScriptContext& context,
                                                          const script::Arguments& arguments);
script::CommandResultPtr SoundGroupAutomodeSkipGetCommand(script::ScriptContext& context,
                                                          const script::Arguments& arguments);
// `SoundGroupRestrainTarget` (volume, group A [, group B]): while a voice plays, groups A and B fade to
// the volume; 1000 switches the ducking off.
script::CommandResultPtr SoundGroupRestrainTargetCommand(script::ScriptContext& context,
                                                         const script::Arguments& arguments);
// `HistorySoundGroupSet` (group, …): the groups whose sounds are voices (the low byte of each of at most
// 32 arguments), kept in the context for the history and handed to the ducking.
script::CommandResultPtr HistorySoundGroupSetCommand(script::ScriptContext& context,
                                                     const script::Arguments& arguments);

// Binds the commands above.
void BindSoundCommands();

}  // namespace sound
