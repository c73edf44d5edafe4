// The CD, MIDI and movie commands of scripts.
//
// Every handler runs on the engine thread. The CD commands post requests to cdPlayer (sound/cd_player.h)
// and keep the track and loop flag in the context, where save files find them; MIDI goes to midiPlayer
// (sound/midi_player.h); a movie plays through moviePlayer (window/movie_player.h) while the game
// window's own picture is suspended.
#pragma once

#include "script/command_table.h"

namespace sound {

// `CD` (track [, loop]): keeps the track (and, with two arguments, loop = (argument = 1)) in the context;
// a track other than 0 is asked for (while skipping the old one first stops without a fade, so the track
// starts afresh), track 0 stops the CD (without a fade while skipping). Other argument counts do nothing.
script::CommandResultPtr CdCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `CDPlayMode` (mode): the loop flag of the context and the player := (mode = 1).
script::CommandResultPtr CdPlayModeCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `CDNameSet` (volume name): the first use in a run chooses the drive whose display name begins with the
// name (case ignored); later uses do nothing, even when nothing matched.
script::CommandResultPtr CdNameSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `CDWait` (ms): waits until the current piece has played ms, or until the player clicks the picture.
script::CommandResultPtr CdWaitCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `CDPlayTime` (any): does nothing.
script::CommandResultPtr CdPlayTimeCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `CDSilentSet` (0 or 1): mutes or unmutes the CD. `CDSilentGet`: 1 when muted.
script::CommandResultPtr CdSilentSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr CdSilentGetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `MIDIPlay` (file): plays the piece, repeated until stopped. `MIDIStop`: stops it.
script::CommandResultPtr MidiPlayCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr MidiStopCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `MoviePlay` (file): plays the movie over the game window and waits for its end; skippable when the
// current frame's skip mode is not 0. The picture is drawn again afterwards.
script::CommandResultPtr MoviePlayCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `MovieVolumeSet` and `MovieVolumeGet` ([volume]): with exactly one argument the movie volume := it; the
// result is the movie volume (1000 at start).
script::CommandResultPtr MovieVolumeCommand(script::ScriptContext& context, const script::Arguments& arguments);

}  // namespace sound
