// The GraphicLoad family: each command and each count of arguments runs its own sequence of steps.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "commands/graphics/graphic_command_steps.h"
#include "commands/graphics/graphic_layer_commands.h"
#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "script/script_context.h"

namespace graphics {
namespace {

enum class Step {
  Load,   // the file alone
  Pair,   // the file and its alpha file
  ToAdd,  // an Alpha graphic becomes additive
  ToSub,  // an Alpha graphic becomes subtractive
  Key,    // with an empty alpha file name the graphic becomes colour-keyed
  Move,   // to (x, y)
  Show,
  Hide,
  Inval,  // the layer's area is drawn again
};

constexpr size_t MaxSteps = 6;

struct StepList {
  std::array<Step, MaxSteps> steps{};
  size_t count = 0;
  constexpr StepList(std::initializer_list<Step> list) {
    for (Step step : list) steps[count++] = step;
  }
};

// The sequences for 2, 3, 4 and 5 arguments: (layer, file), (layer, file, alpha), (layer, file, x, y),
// (layer, file, alpha, x, y).
using Variant = std::array<StepList, 4>;

using enum Step;
constexpr Variant LoadShown{{{Load, Inval, Show}, {Pair, Inval, Show, Key}, {Load, Move, Show}, {Pair, Key, Move, Show, Inval}}};
constexpr Variant LoadShownAdd{{{Load, ToAdd, Inval, Show},
                                {Pair, ToAdd, Key, Inval, Show},
                                {Load, ToAdd, Move, Show},
                                {Pair, ToAdd, Key, Move, Show}}};
constexpr Variant LoadShownSub{{{Load, ToSub, Inval, Show},
                                {Pair, ToSub, Key, Inval, Show},
                                {Load, ToSub, Move, Show},
                                {Pair, ToSub, Key, Move, Show}}};
constexpr Variant LoadHidden{{{Hide, Load, Hide}, {Hide, Pair, Hide, Key}, {Hide, Load, Move, Hide}, {Hide, Hide, Move, Pair, Key, Hide}}};
constexpr Variant LoadHiddenAdd{{{Load, ToAdd, Hide}, {Pair, ToAdd, Key, Hide}, {Load, ToAdd, Move, Hide}, {Move, Pair, ToAdd, Key, Hide}}};
constexpr Variant LoadHiddenSub{{{Load, ToSub, Hide}, {Pair, ToSub, Key, Hide}, {Load, ToSub, Move, Hide}, {Move, Pair, ToSub, Key, Hide}}};

struct LoadArguments {
  std::string_view file;
  std::string_view alphaFile;
  int32_t x = 0;
  int32_t y = 0;
};

LoadArguments ReadLoadArguments(const script::Arguments& arguments) {
  LoadArguments read;
  read.file = arguments.Text(1);
  switch (arguments.Count()) {
    case 3:
      read.alphaFile = arguments.Text(2);
      break;
    case 4:
      read.x = arguments.Int(2);
      read.y = arguments.Int(3);
      break;
    case 5:
      read.alphaFile = arguments.Text(2);
      read.x = arguments.Int(3);
      read.y = arguments.Int(4);
      break;
    default:
      break;
  }
  return read;
}

// An Alpha graphic takes the other kind; any other kind stays.
void TurnAlphaInto(GraphicLayer& layer, SurfaceKind kind) {
  if (layer.graphic.Kind() != SurfaceKind::Alpha) return;
  (void)layer.graphic.SetKind(kind);
  layer.GraphicChanged();
}

void RunStep(GraphicLayer& layer, Step step, const LoadArguments& read) {
  switch (step) {
    case Load:
      (void)layer.LoadGraphic(read.file);
      break;
    case Pair:
      (void)layer.LoadGraphicPair(read.file, read.alphaFile);
      break;
    case ToAdd:
      TurnAlphaInto(layer, SurfaceKind::Add);
      break;
    case ToSub:
      TurnAlphaInto(layer, SurfaceKind::Sub);
      break;
    case Key:
      // Without an alpha file the graphic has no alpha plane of its own choosing: its key colour cuts it
      // out. A graphic that did not load stays empty (a kind needs pixels).
      if (read.alphaFile.empty() && layer.graphic.SetKind(SurfaceKind::ColourKey)) layer.GraphicChanged();
      break;
    case Move:
      layer.MoveTo(read.x, read.y);
      break;
    case Show:
      (void)layer.SetVisible(1);
      break;
    case Hide:
      (void)layer.SetVisible(0);
      break;
    case Inval:
      layer.Invalidate();
      break;
  }
}

script::CommandResultPtr RunGraphicLoad(script::ScriptContext& context, const script::Arguments& arguments,
                                        const Variant& variant) {
  GraphicLayerManager* manager = LayerManagerOf(context);
  if (manager == nullptr || arguments.Count() == 0) return nullptr;
  {
    // The frame thread never shows the layer half way through its steps (a new picture at the old place).
    EngineLockHold hold(engineLock);
    const int32_t number = arguments.Int(0);
    GraphicLayer* layer = manager->FindLayer(number);
    if (layer == nullptr) layer = manager->CreateLayer(number);  // a new layer stands at (0, 0)
    const int32_t count = arguments.Count();
    if (count >= 2 && count <= 5) {
      const LoadArguments read = ReadLoadArguments(arguments);
      const StepList& list = variant[static_cast<size_t>(count - 2)];
      for (size_t i = 0; i < list.count; ++i) RunStep(*layer, list.steps[i], read);
    }
    const std::vector<int32_t>& marked = core::systemRecord.spriteWithoutGraphicAttribute;
    if (std::find(marked.begin(), marked.end(), layer->number) != marked.end()) layer->spriteWithoutGraphicAttribute = 1;
  }
  RedrawUnlessSkippingSmoothly(context);
  return nullptr;
}

}  // namespace

script::CommandResultPtr GraphicLoadCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  return RunGraphicLoad(context, arguments, LoadShown);
}

script::CommandResultPtr GraphicLoadAddCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  return RunGraphicLoad(context, arguments, LoadShownAdd);
}

script::CommandResultPtr GraphicLoadSubCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  return RunGraphicLoad(context, arguments, LoadShownSub);
}

script::CommandResultPtr GraphicLoadHideCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  return RunGraphicLoad(context, arguments, LoadHidden);
}

script::CommandResultPtr GraphicLoadHideAddCommand(script::ScriptContext& context,
                                                   const script::Arguments& arguments) {
  return RunGraphicLoad(context, arguments, LoadHiddenAdd);
}

script::CommandResultPtr GraphicLoadHideSubCommand(script::ScriptContext& context,
                                                   const script::Arguments& arguments) {
  return RunGraphicLoad(context, arguments, LoadHiddenSub);
}

}  // namespace graphics
