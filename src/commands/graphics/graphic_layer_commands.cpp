// The graphic layer commands other than loading: show, hide, delete, swap, copy, move, filter, cache and
// the text rectangle.
#include "commands/graphics/graphic_layer_commands.h"

#include <cstdint>

#include "commands/graphics/graphic_command_steps.h"
#include "graphics/blit.h"
#include "graphics/engine_lock.h"
#include "graphics/frame_thread.h"
#include "graphics/layer_manager.h"
#include "platform/saturate.h"
#include "script/script_context.h"
#include "window/game_window.h"

namespace graphics {
namespace {

// The layer named by the first argument, when the call has at least `needed` arguments and it exists.
GraphicLayer* FoundLayer(script::ScriptContext& context, const script::Arguments& arguments, int32_t needed) {
  // Yields null both for a missing manager and for too few arguments, so callers need only one
  // check before using the layer.
  GraphicLayerManager* manager = LayerManagerOf(context);
  if (manager == nullptr || arguments.Count() < needed) return nullptr;
  return manager->FindLayer(arguments.Int(0));
}

// shown is 1 to show and 0 to hide; an unknown layer number changes nothing and triggers no
// redraw.
script::CommandResultPtr SetShown(script::ScriptContext& context, const script::Arguments& arguments, uint8_t shown) {
  GraphicLayer* layer = FoundLayer(context, arguments, 1);
  if (layer == nullptr) return nullptr;
  (void)layer->SetVisible(shown);
  RedrawUnlessSkippingSmoothly(context);
  return nullptr;
}

// A copy between layer graphics: the source rectangle sx..right, sy..bottom at (dx, dy) of the
// destination, exactly eight arguments to blit; the same numbers are made dirty, then the frame shows it.
script::CommandResultPtr CopyBetweenLayers(script::ScriptContext& context, const script::Arguments& arguments,
                                           bool sizeGiven) {
  GraphicLayerManager* manager = LayerManagerOf(context);
  // Fewer than eight arguments do nothing at all, not even add a dirty rectangle.
  if (manager == nullptr || arguments.Count() < 8) return nullptr;
  const int32_t dx = arguments.Int(1), dy = arguments.Int(2);
  const int32_t sx = arguments.Int(4), sy = arguments.Int(5);
  // 64-bit arithmetic: a script's numbers never overflow the rectangle.
  const int64_t right = sizeGiven ? int64_t{sx} + arguments.Int(6) : arguments.Int(6);
  const int64_t bottom = sizeGiven ? int64_t{sy} + arguments.Int(7) : arguments.Int(7);
  {
    EngineLockHold hold(engineLock);
    // Both lookups and the blit share one hold of the engine lock, so the layers found are the
    // ones blitted.
    GraphicLayer* dest = manager->FindLayer(arguments.Int(0));
    GraphicLayer* source = manager->FindLayer(arguments.Int(3));
    // An edge outside the 32-bit range skips the blit because it could not be passed as int:
    // sx=2147483600 with width 100 gives right=2147483700.
    const bool fits = right >= INT32_MIN && right <= INT32_MAX && bottom >= INT32_MIN && bottom <= INT32_MAX;
    // More than eight arguments also skip the blit, yet the dirty rectangle below is still added.
    if (arguments.Count() == 8 && dest != nullptr && source != nullptr && fits) {
      (void)BlitSurface(&dest->graphic, dx, dy, &source->graphic, sx, sy, static_cast<int>(right),
                        static_cast<int>(bottom));
      dest->GraphicChanged();
    }
    // The dirty rectangle's far corner is dx plus the copied span (right - sx), saturated to
    // int32: dx=100, sx=10 and right=60 give 150.
    manager->AddDirtyRect(dx, dy, platform::SaturateToInt32(int64_t{dx} + right - sx),
                          platform::SaturateToInt32(int64_t{dy} + bottom - sy));
  }
  SyncWhenAnimated();
  return nullptr;
}

// Maps the script's filter numbers 1 to 4 to their surface kinds; any other number yields
// SurfaceKind::Empty.
SurfaceKind FilterKind(int32_t kind) {
  switch (kind) {
    case 1: return SurfaceKind::FilterSepia;
    case 2: return SurfaceKind::FilterGreyscale;
    case 3: return SurfaceKind::FilterNegative;
    case 4: return SurfaceKind::FilterNone;
    default: return SurfaceKind::Empty;
  }
}

}  // namespace

script::CommandResultPtr GraphicShowCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  return SetShown(context, arguments, 1);
}

script::CommandResultPtr GraphicHideCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  return SetShown(context, arguments, 0);
}

script::CommandResultPtr GraphicDeleteCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  GraphicLayer* layer = FoundLayer(context, arguments, 1);
  if (layer == nullptr) return nullptr;
  (void)layer->SetVisible(0);
  RedrawUnlessSkippingSmoothly(context);
  // Hiding and redrawing come before the deletion. LayerManagerOf cannot be null here, because
  // FoundLayer already returned a layer through it.
  DeleteLayerOf(context, *LayerManagerOf(context), arguments.Int(0));
  return nullptr;
}

script::CommandResultPtr GraphicSwapCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  GraphicLayerManager* manager = LayerManagerOf(context);
  if (manager == nullptr || arguments.Count() < 2) return nullptr;
  const int32_t numberA = arguments.Int(0), numberB = arguments.Int(1);
  GraphicLayer* a = manager->FindLayer(numberA);
  GraphicLayer* b = manager->FindLayer(numberB);
  // When neither number has a layer there is nothing to swap.
  if (a == nullptr && b == nullptr) return nullptr;
  {
    EngineLockHold hold(engineLock);
    // A missing layer is made for the swap and goes after it, under the number it then has.
    GraphicLayer* temporary = nullptr;
    // Both missing returned above, so at most one of these two lines creates a temporary layer.
    if (a == nullptr) a = temporary = manager->CreateLayer(numberA);
    if (b == nullptr) b = temporary = manager->CreateLayer(numberB);
    (void)manager->SwapLayers(a, b);
    a->Invalidate();
    b->Invalidate();
    // The temporary layer is deleted under whatever number it carries after SwapLayers, and only
    // if that number still finds it.
    if (temporary != nullptr && manager->FindLayer(temporary->number) == temporary) manager->DeleteLayer(temporary->number);
  }
  RedrawUnlessSkippingSmoothly(context);
  return nullptr;
}

script::CommandResultPtr GraphicCopyCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  return CopyBetweenLayers(context, arguments, false);
}

script::CommandResultPtr GraphicCopy2Command(script::ScriptContext& context, const script::Arguments& arguments) {
  return CopyBetweenLayers(context, arguments, true);
}

script::CommandResultPtr GraphicMoveCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  GraphicLayer* layer = FoundLayer(context, arguments, 3);
  if (layer == nullptr) return nullptr;
  // Arguments 1 and 2 are the new position; a layer is found only when at least three arguments
  // are given.
  layer->MoveTo(arguments.Int(1), arguments.Int(2));
  SyncWhenAnimated();
  return nullptr;
}

script::CommandResultPtr GraphicFilterCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  GraphicLayerManager* manager = LayerManagerOf(context);
  // Exactly two arguments are required: the layer number and the filter kind.
  if (manager == nullptr || arguments.Count() != 2) return nullptr;
  const int32_t number = arguments.Int(0);
  {
    EngineLockHold hold(engineLock);
    // Any layer of that number is deleted first. If one still answers to the number afterwards,
    // the command stops rather than create a second layer under the same number.
    if (manager->FindLayer(number) != nullptr) DeleteLayerOf(context, *manager, number);
    if (manager->FindLayer(number) != nullptr) return nullptr;  // another layer of that number stays
    GraphicLayer* layer = manager->CreateLayer(number);
    layer->visible = 1;
    (void)layer->graphic.SetKind(FilterKind(arguments.Int(1)));
    layer->Invalidate();
  }
  // After a new filter layer is made, this waits for its frame outside the lock in every
  // transition mode, unlike the move and copy commands.
  frameThread.Sync();
  return nullptr;
}

script::CommandResultPtr GraphicCacheCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  GraphicLayerManager* manager = LayerManagerOf(context);
  if (manager == nullptr || arguments.Count() < 1) return nullptr;
  (void)manager->CreateCache(arguments.Int(0), window::gameWindow.width, window::gameWindow.height);
  return nullptr;
}

script::CommandResultPtr GraphicCacheDeleteCommand(script::ScriptContext& context, const script::Arguments&) {
  // Without a manager this does nothing; any arguments are ignored.
  if (GraphicLayerManager* manager = LayerManagerOf(context)) manager->DropCache();
  return nullptr;
}

script::CommandResultPtr GraphicTextRectCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  GraphicLayer* layer = FoundLayer(context, arguments, 5);
  if (layer == nullptr) return nullptr;
  // Arguments 1 to 4 set the rectangle as given, with no ordering or range check, and the text
  // cursor then restarts inside it.
  layer->textRect = {arguments.Int(1), arguments.Int(2), arguments.Int(3), arguments.Int(4)};
  layer->ResetTextCursor();
  return nullptr;
}

}  // namespace graphics
