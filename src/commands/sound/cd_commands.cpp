// The CD commands.
#include "script/script_context.h"
#include "sound/cd_player.h"
#include "commands/sound/media_commands.h"
#include "text/select_area.h"
#include "text/select_area_manager.h"
#include "window/game_window.h"

namespace sound {

using script::Arguments;
using script::CommandResult;
using script::CommandResultPtr;
using script::ScriptContext;

CommandResultPtr CdCommand(ScriptContext& context, const Arguments& arguments) {
  const int32_t count = arguments.Count();
  if (count != 1 && count != 2) return nullptr;
  const int32_t track = arguments.Int(0);
  // The track is stored even when it is 0, so a save made later records that the CD is stopped.
  context.cdTrack = track;
  // Only the two-argument form touches the loop flag, and any value but 1 clears it.
  if (count == 2) context.cdLoop = arguments.Int(1) == 1 ? 1 : 0;
  const bool skipping = context.IsSkipping();
  if (track != 0) {
    if (skipping) (void)cdPlayer.StopAndClearLength();
    (void)cdPlayer.Play(context.cdTrack, context.cdLoop);
  } else if (skipping) {
    (void)cdPlayer.StopAndClearLength();
  } else {
    (void)cdPlayer.Stop();
  }
  return nullptr;
}

CommandResultPtr CdPlayModeCommand(ScriptContext& context, const Arguments& arguments) {
  const int32_t loop = arguments.Int(0) == 1 ? 1 : 0;
  context.cdLoop = loop;
  cdPlayer.SetPlayMode(loop);
  return nullptr;
}

CommandResultPtr CdNameSetCommand(ScriptContext&, const Arguments& arguments) {
  // exchange sets the flag and returns its old value in one step, so only the first call in a run
  // selects a drive.
  if (cdPlayer.driveNameChosen.exchange(1) != 0) return nullptr;
  (void)cdPlayer.SelectDriveByVolumeName(arguments.Text(0));
  return nullptr;
}

CommandResultPtr CdWaitCommand(ScriptContext&, const Arguments& arguments) {
  const int32_t ms = arguments.Int(0);
  if (ms <= 0) return nullptr;
  const uint32_t elapsed = cdPlayer.Elapsed(ElapsedSincePieceStart);
  // A piece already past ms returns at once.
  if (elapsed >= static_cast<uint32_t>(ms)) return nullptr;
  window::GameWindow& game = window::gameWindow;
  text::SelectAreaManager areas(game);
  // One area covering the whole window, so a click anywhere ends the wait.
  if (text::SelectArea* area = areas.AddArea(0)) area->SetRect(0, 0, game.width, game.height);
  (void)areas.Wait(static_cast<int32_t>(static_cast<uint32_t>(ms) - elapsed));
  areas.Clear();
  return nullptr;
}

CommandResultPtr CdPlayTimeCommand(ScriptContext&, const Arguments&) { return nullptr; }

CommandResultPtr CdSilentSetCommand(ScriptContext&, const Arguments& arguments) {
  if (arguments.Count() >= 1) cdPlayer.SetSilent(arguments.Int(0) != 0);
  return nullptr;
}

CommandResultPtr CdSilentGetCommand(ScriptContext&, const Arguments&) {
  // Any nonzero muted value is reported as 1.
  return CommandResult::MakeInteger(cdPlayer.muted != 0 ? 1 : 0);
}

}  // namespace sound
