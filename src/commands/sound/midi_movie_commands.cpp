// The MIDI and movie commands.
#include "graphics/layer_manager.h"
#include "script/script_context.h"
#include "commands/sound/media_commands.h"
#include "sound/midi_player.h"
#include "window/game_window.h"
#include "window/movie_player.h"

namespace sound {

using script::Arguments;
using script::CommandResult;
using script::CommandResultPtr;
using script::ScriptContext;

CommandResultPtr MidiPlayCommand(ScriptContext&, const Arguments& arguments) {
  (void)midiPlayer.Play(window::gameWindow.window.load(), arguments.Text(0));
  return nullptr;
}

CommandResultPtr MidiStopCommand(ScriptContext&, const Arguments&) {
  midiPlayer.Stop();
  return nullptr;
}

CommandResultPtr MoviePlayCommand(ScriptContext& context, const Arguments& arguments) {
  window::GameWindow& game = window::gameWindow;
  // Uses the same skip rule as the transitions: skippable only when the top frame's skip mode is
  // not 0.
  const bool skippable = context.topFrame != nullptr && context.topFrame->frameSkipMode != 0;
  // The game window's picture stays suspended for the whole blocking Play.
  game.suspended = 1;
  (void)window::moviePlayer.Play(game, arguments.Text(0), skippable);
  game.suspended = 0;
  // The whole window is dirtied so that the redraw covers everything the movie painted over.
  game.layerManager->AddDirtyRect(0, 0, game.width, game.height);
  (void)game.RedrawLocked();
  return nullptr;
}

CommandResultPtr MovieVolumeCommand(ScriptContext&, const Arguments& arguments) {
  // Any other argument count only reads, so both the set and the get names return the current
  // volume.
  if (arguments.Count() == 1) window::moviePlayer.volume = arguments.Int(0);
  return CommandResult::MakeInteger(window::moviePlayer.volume);
}

}  // namespace sound
