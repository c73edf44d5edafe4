/*
 * Turns each layer animation command into one call on the named layer: FoundLayer checks for a
 * layer manager, the argument count the form needs and the layer itself, then the command passes
 * its integer arguments, scaled where needed, to the layer's setters and starters. GraphicScroll
 * chooses its form by argument count; its drift forms are shared with GraphicScrollLoop through
 * StartDriftForm, differing only in the MoveMode passed. Both wait commands share WaitForLayers,
 * given the layer predicate to poll.
 */
#include "commands/graphics/layer_animation_commands.h"

#include <cstdint>

#include "commands/graphics/animation_wait.h"
#include "commands/graphics/graphic_command_steps.h"
#include "graphics/frame_thread.h"
#include "graphics/layer_manager.h"
#include "script/script_context.h"

namespace graphics {
namespace {

// Per mille and per second arguments as factors and per-millisecond speeds.
constexpr double PerMille = 0.001;
constexpr double PerSecond = 0.001;

// The layer named by the first argument, when the call has at least `needed` arguments and it exists.
GraphicLayer* FoundLayer(script::ScriptContext& context, const script::Arguments& arguments, int32_t needed) {
  GraphicLayerManager* manager = LayerManagerOf(context);
  // The count is checked before Int(0) is read; GraphicScroll and GraphicRotateScrollLoop ask for
  // 1 and choose their form afterwards.
  if (manager == nullptr || arguments.Count() < needed) return nullptr;
  return manager->FindLayer(arguments.Int(0));
}

MoveBounds BoundsFrom(const script::Arguments& arguments, int32_t first) {
  // Four consecutive arguments as left, top, right, bottom; with first = 3 the seven-argument form
  // reads arguments 3 to 6.
  return MoveBounds{arguments.Int(first), arguments.Int(first + 1), arguments.Int(first + 2), arguments.Int(first + 3)};
}

// The seven- and eight-argument drifts of GraphicScroll and GraphicScrollLoop; false for other counts.
bool StartDriftForm(GraphicLayer& layer, const script::Arguments& arguments, MoveMode mode) {
  if (arguments.Count() == 7) {
    layer.StartDrift(arguments.Int(1) * PerSecond, arguments.Int(2) * PerSecond, BoundsFrom(arguments, 3), mode);
    return true;
  }
  if (arguments.Count() == 8) {
    // dx, dy pixels every ms milliseconds; without a positive time there is no speed and nothing starts.
    const int32_t ms = arguments.Int(1);
    // Example: dx = 3, dy = -2 every 50 ms gives 0.06 and -0.04 pixels per ms. True is returned
    // even when ms is not positive and nothing started.
    if (ms > 0)
      layer.StartDrift(static_cast<double>(arguments.Int(2)) / ms, static_cast<double>(arguments.Int(3)) / ms,
                       BoundsFrom(arguments, 4), mode);
    return true;
  }
  return false;
}

// The waits of the layer animations: while a listed layer that exists still runs the animation.
script::CommandResultPtr WaitForLayers(script::ScriptContext& context, const script::Arguments& arguments,
                                       bool (GraphicLayer::*running)() const) {
  GraphicLayerManager* manager = LayerManagerOf(context);
  if (manager == nullptr) return nullptr;
  // Every argument is a layer number, and each poll looks the layers up again, so a layer deleted
  // or never made does not hold the wait up.
  const auto anyRunning = [&] {
    for (int32_t i = 0; i < arguments.Count(); ++i) {
      const GraphicLayer* layer = manager->FindLayer(arguments.Int(i));
      if (layer != nullptr && (layer->*running)()) return true;
    }
    return false;
  };
  // The skip condition passed to WaitForAnimation: true only with a top frame whose frameSkipMode
  // is 2 while the context is skipping.
  const auto skipped = [&] {
    return context.topFrame != nullptr && context.topFrame->frameSkipMode == 2 && context.IsSkipping();
  };
  (void)WaitForAnimation(anyRunning, skipped);
  // Runs after every wait however it ended; the wait's result is not used.
  TakePressesAfterWait(context);
  return nullptr;
}

}  // namespace

script::CommandResultPtr GraphicScrollCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  GraphicLayer* layer = FoundLayer(context, arguments, 1);
  if (layer == nullptr) return nullptr;
  // Counts 2, 3 and 6 reach the default branch, where StartDriftForm accepts only 7 and 8, so they
  // do nothing.
  switch (arguments.Count()) {
    case 1:
      layer->StopWrapping();
      break;
    case 4:
      layer->StartMoveTo(arguments.Int(1), arguments.Int(2), arguments.Int(3));
      break;
    case 5:
      layer->StartMoveToward(arguments.Int(1), arguments.Int(2), arguments.Int(3), arguments.Int(4));
      break;
    default:
      (void)StartDriftForm(*layer, arguments, MoveMode::StopAtBound);
      break;
  }
  return nullptr;
}

script::CommandResultPtr GraphicScrollLoopCommand(script::ScriptContext& context,
                                                  const script::Arguments& arguments) {
  // Counts above eight find the layer, but StartDriftForm starts nothing for them.
  if (GraphicLayer* layer = FoundLayer(context, arguments, 7)) (void)StartDriftForm(*layer, arguments, MoveMode::Wrap);
  return nullptr;
}

script::CommandResultPtr GraphicScrollWaitCommand(script::ScriptContext& context,
                                                  const script::Arguments& arguments) {
  return WaitForLayers(context, arguments, &GraphicLayer::IsMoving);
}

script::CommandResultPtr GraphicTransmittanceCommand(script::ScriptContext& context,
                                                     const script::Arguments& arguments) {
  GraphicLayer* layer = FoundLayer(context, arguments, 2);
  if (layer == nullptr) return nullptr;
  layer->SetTransmittance(arguments.Int(1));
  // Unlike GraphicTransmittanceScroll, this waits for the frame thread to show the new value
  // before the script goes on.
  frameThread.Sync();
  return nullptr;
}

script::CommandResultPtr GraphicTransmittanceScrollCommand(script::ScriptContext& context,
                                                           const script::Arguments& arguments) {
  if (GraphicLayer* layer = FoundLayer(context, arguments, 3)) layer->StartFade(arguments.Int(1), arguments.Int(2));
  return nullptr;
}

script::CommandResultPtr GraphicTransmittanceScrollWaitCommand(script::ScriptContext& context,
                                                               const script::Arguments& arguments) {
  return WaitForLayers(context, arguments, &GraphicLayer::IsFading);
}

script::CommandResultPtr GraphicScaleCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  // Per mille to factors: 1500 and 500 become 1.5 and 0.5.
  if (GraphicLayer* layer = FoundLayer(context, arguments, 3))
    layer->SetScale(arguments.Int(1) * PerMille, arguments.Int(2) * PerMille);
  return nullptr;
}

script::CommandResultPtr GraphicScaleCenterCommand(script::ScriptContext& context,
                                                   const script::Arguments& arguments) {
  if (GraphicLayer* layer = FoundLayer(context, arguments, 3)) layer->SetScaleCentre(arguments.Int(1), arguments.Int(2));
  return nullptr;
}

script::CommandResultPtr GraphicScaleScrollCommand(script::ScriptContext& context,
                                                   const script::Arguments& arguments) {
  // Only the two scales are converted; ms goes to StartScaleScroll as given.
  if (GraphicLayer* layer = FoundLayer(context, arguments, 4))
    layer->StartScaleScroll(arguments.Int(1) * PerMille, arguments.Int(2) * PerMille, arguments.Int(3));
  return nullptr;
}

script::CommandResultPtr GraphicRotateCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  if (GraphicLayer* layer = FoundLayer(context, arguments, 2)) layer->SetRotation(arguments.Int(1));
  return nullptr;
}

script::CommandResultPtr GraphicRotateCenterCommand(script::ScriptContext& context,
                                                    const script::Arguments& arguments) {
  if (GraphicLayer* layer = FoundLayer(context, arguments, 3))
    layer->SetRotationCentre(arguments.Int(1), arguments.Int(2));
  return nullptr;
}

script::CommandResultPtr GraphicRotateScrollCommand(script::ScriptContext& context,
                                                    const script::Arguments& arguments) {
  if (GraphicLayer* layer = FoundLayer(context, arguments, 3))
    layer->StartRotation(arguments.Int(1), arguments.Int(2), RotationMode::ToTarget);
  return nullptr;
}

script::CommandResultPtr GraphicRotateScrollLoopCommand(script::ScriptContext& context,
                                                        const script::Arguments& arguments) {
  GraphicLayer* layer = FoundLayer(context, arguments, 1);
  if (layer == nullptr) return nullptr;
  // With exactly two arguments neither branch runs.
  if (arguments.Count() == 1) {
    layer->StopRotation();
  } else if (arguments.Count() >= 3) {
    layer->StartRotation(arguments.Int(1), arguments.Int(2), RotationMode::Endless);
  }
  return nullptr;
}

}  // namespace graphics
