// The graphic layer commands of scripts: loading pictures into layers (the GraphicLoad family), showing,
// hiding, deleting and swapping layers, copying between layer graphics, moving a layer, filter layers, the
// layer cache, the text rectangle, and freezing and unfreezing the picture (DrawStop, DrawStart).
//
// Every handler runs on the engine thread with the context's layer manager (nothing happens before the
// title loop has made one) and returns no result. To "find" a layer is GraphicLayerManager::FindLayer; a
// command whose layer does not exist does nothing, except the GraphicLoad family, which creates it at
// (0, 0). With fewer arguments than a command names it does nothing. Two steps recur:
// - redraw: the game window composes and presents now (RedrawLocked), except while the script skips with
//   "SkipDrawSmooth" set, when the frame thread shows the change at its next frame;
// - sync when animated: with a transition mode other than 0 (speed priority) the command waits for the
//   frame that shows its change (FrameThread::Sync).
// A picture that cannot be loaded shows the loader's boxes (Surface::LoadFile) and leaves the layer's
// graphic empty. A command that deletes the context's text layer clears the context's pointer to it.
#pragma once

#include "script/command_table.h"

namespace graphics {

// `GraphicLoad`, `GraphicLoadADD`, `GraphicLoadSUB`, `GraphicLoadHide`, `GraphicLoadHideADD`,
// `GraphicLoadHideSUB` (layer, file [, alpha file] [, x, y]): the layer (made when missing) loads the file
// (with two or four arguments) or the file and its alpha file (three or five); ADD and SUB make an Alpha
// graphic additive or subtractive; a pair whose alpha file name is empty becomes colour-keyed; the layer
// moves to (x, y) when given, and is shown or (Hide) hidden. Then the layers of "SpriteWithoutGraphicAttribute"
// get that mark, and the picture is redrawn. Any other count of arguments loads nothing but marks and
// redraws all the same.
script::CommandResultPtr GraphicLoadCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr GraphicLoadAddCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr GraphicLoadSubCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr GraphicLoadHideCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr GraphicLoadHideAddCommand(script::ScriptContext& context,
                                                   const script::Arguments& arguments);
script::CommandResultPtr GraphicLoadHideSubCommand(script::ScriptContext& context,
                                                   const script::Arguments& arguments);

// `GraphicShow` (layer), `GraphicHide` (layer): visible or not, then redraw.
script::CommandResultPtr GraphicShowCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr GraphicHideCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `GraphicDelete` (layer): hidden, redraw, then deleted.
script::CommandResultPtr GraphicDeleteCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `GraphicSwap` (a, b): the two layers exchange their numbers and places in the drawing order; a missing
// one is made for the swap and deleted after it, so swapping with a missing layer renumbers the other.
// Nothing when neither exists. Then redraw.
script::CommandResultPtr GraphicSwapCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `GraphicCopy` (dest, dx, dy, source, sx, sy, right, bottom) and `GraphicCopy2` (dest, dx, dy, source,
// sx, sy, width, height), exactly eight arguments to copy: the source layer's graphic rectangle is
// blitted into the destination layer's graphic at (dx, dy), both in the graphics' own coordinates; the
// same numbers are made dirty (also with more than eight arguments, which copy nothing); then sync when
// animated.
script::CommandResultPtr GraphicCopyCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr GraphicCopy2Command(script::ScriptContext& context, const script::Arguments& arguments);
// `GraphicMove` (layer, x, y): moves the layer's top-left corner; sync when animated.
script::CommandResultPtr GraphicMoveCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `GraphicFilter` (layer, kind), exactly two arguments: the layer is made anew as a visible filter layer
// of kind 1 sepia, 2 greyscale, 3 negative or 4 none (any other kind: an empty visible layer); it filters
// what lies below it. Then the frame that shows it is waited for.
script::CommandResultPtr GraphicFilterCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `GraphicCache` (layer): the layers up to that number are composed once, at the game window's size, into
// the cache that later compositions start from. `GraphicCacheDelete` (): the cache goes.
script::CommandResultPtr GraphicCacheCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr GraphicCacheDeleteCommand(script::ScriptContext& context,
                                                   const script::Arguments& arguments);
// `GraphicTextRect` (layer, left, top, right, bottom): the layer's text rectangle; its text cursor goes
// back to the rectangle's corner.
script::CommandResultPtr GraphicTextRectCommand(script::ScriptContext& context, const script::Arguments& arguments);

// `DrawStop` (): the picture is drawn once more as it stands and then frozen (the game window keeps
// showing it) while the script rearranges the layers. Before that the frame is captured (accelerated
// renderer), or the particle layers' coverage and the picture without them are composed for the
// transition that follows (particles running with transitions of quality 1 or 2), or the layers' work
// surfaces are released.
script::CommandResultPtr DrawStopCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `DrawStart` (): the picture moves again and the frame that shows it is waited for; right after loading a
// state saved while frozen, the load's transition shows it instead.
script::CommandResultPtr DrawStartCommand(script::ScriptContext& context, const script::Arguments& arguments);

// Binds the commands above, the layer animation commands (layer_animation_commands.h) and the sprite
// commands (sprite_commands.h).
void BindGraphicLayerCommands();

}  // namespace graphics
