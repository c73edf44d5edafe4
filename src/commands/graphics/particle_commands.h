// The particle commands of scripts: snow (`Snow`, `SnowEffect`) and cherry petals (`SakuraEffect`). They set
// the particle state (graphics/particle_state.h) that the layer tick spawns and moves particles by.
//
// Every handler runs on the engine thread with the context's layer manager (nothing happens before the
// title loop has made one), first releases every layer's work surface, and returns no result. The particle
// graphic is read without the engine lock and put in place under it; the particle state and the particle
// layers are changed under the lock, so the frame thread's tick sees all of a command's settings or none.
#pragma once

#include "script/command_table.h"

namespace graphics {

// `Snow`, `SnowEffect` (): spawning stops; flakes already falling keep falling until they pass the bottom.
// (file, interval, left, top, right, bottom, layer, ...), at least seven arguments: the particle graphic
// is the file; a flake spawns every `interval` ms (the first at the next tick) between left and right and
// is deleted once below `bottom`; the particle layers are the layer arguments in order, at most ten (the
// rest ignored), each made when missing; a layer's index in that list is the character of the graphic
// its flakes show and sets their speed. One to six arguments change nothing else.
script::CommandResultPtr SnowEffectCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SakuraEffect` (): spawning stops and every particle layer is hidden and deleted.
// (file, interval, layer, ...), at least three arguments: petals of the file's graphic over the whole
// picture, on the layer arguments as for snow, each layer given a work surface of the picture's size.
// One or two arguments change nothing else.
script::CommandResultPtr SakuraEffectCommand(script::ScriptContext& context, const script::Arguments& arguments);

// Binds the three names.
void BindParticleCommands();

}  // namespace graphics
