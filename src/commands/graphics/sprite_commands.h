// The sprite commands of scripts: script sprites are image sprites that show a character (its frame list)
// of another layer's graphic on a layer and play it by their animation mode. A script names them by a
// number per layer; "the script sprite n" of a layer is the first sprite, in slot order, that a script made
// with number n. Every change is made under the engine lock, since the frame thread animates and draws the
// same sprites. A command whose layer or sprite does not exist, or with fewer arguments than it names,
// does nothing; none returns a result.
#pragma once

#include "script/command_table.h"

namespace graphics {

// `SpriteCreate` (layer, number, x, y, source layer, character): the layer's script sprite of that number
// is replaced by a new one at (x, y) relative to the layer, showing the character of the source layer's
// graphic, looping forwards, visible. The old one goes even when the new one cannot be made (no source
// layer, a character outside its graphic's table, a full sprite table). `SpriteCreateHide`: the same, on
// its first frame only (no animation) and hidden.
script::CommandResultPtr SpriteCreateCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr SpriteCreateHideCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SpriteShow` (layer, number), `SpriteHide` (layer, number): the sprite shown or hidden.
script::CommandResultPtr SpriteShowCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr SpriteHideCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SpriteMove` (layer, number, x, y): the sprite's place relative to the layer.
script::CommandResultPtr SpriteMoveCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SpriteDelete` (layer, number): the sprite is hidden and freed.
script::CommandResultPtr SpriteDeleteCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SpriteMotionWait` (layer, number): waits until the sprite's play-once animation shows its end frame
// (the last of its own frames playing forwards, frame 0 playing backwards). It returns when the sprite,
// its surface (the source layer deleted) or its frames are gone, at once for a sprite that plays no
// play-once animation and none of whose frames can switch it to one, and on the program's requests.
script::CommandResultPtr SpriteMotionWaitCommand(script::ScriptContext& context, const script::Arguments& arguments);

}  // namespace graphics
