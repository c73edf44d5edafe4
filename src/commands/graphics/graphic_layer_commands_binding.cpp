// The graphic layer, layer animation and sprite commands' names in the command table.
#include "commands/graphics/graphic_layer_commands.h"
#include "commands/graphics/layer_animation_commands.h"
#include "commands/graphics/sprite_commands.h"
#include "script/family_binding.h"

namespace graphics {

// Binds script names to their handlers; the layer animation and sprite handlers come from their
// own headers, so this one call binds all three command families.
void BindGraphicLayerCommands() {
  // Each entry pairs the name a script calls, in the script's own spelling, with its handler; note
  // the upper-case ADD and SUB suffixes and GraphicScaleCenter beside the layer's SetScaleCentre.
  // The table is static constexpr, so it is built at compile time and lives for the whole program.
  static constexpr script::CommandBinding bindings[] = {
      {"GraphicLoad", GraphicLoadCommand},
      {"GraphicLoadADD", GraphicLoadAddCommand},
      {"GraphicLoadSUB", GraphicLoadSubCommand},
      {"GraphicLoadHide", GraphicLoadHideCommand},
      {"GraphicLoadHideADD", GraphicLoadHideAddCommand},
      {"GraphicLoadHideSUB", GraphicLoadHideSubCommand},
      {"GraphicShow", GraphicShowCommand},
      {"GraphicHide", GraphicHideCommand},
      {"GraphicDelete", GraphicDeleteCommand},
      {"GraphicSwap", GraphicSwapCommand},
      {"GraphicCopy", GraphicCopyCommand},
      {"GraphicCopy2", GraphicCopy2Command},
      {"GraphicMove", GraphicMoveCommand},
      {"GraphicFilter", GraphicFilterCommand},
      {"GraphicCache", GraphicCacheCommand},
      {"GraphicCacheDelete", GraphicCacheDeleteCommand},
      {"GraphicTextRect", GraphicTextRectCommand},
      {"DrawStop", DrawStopCommand},
      {"DrawStart", DrawStartCommand},
      {"GraphicScroll", GraphicScrollCommand},
      {"GraphicScrollLoop", GraphicScrollLoopCommand},
      {"GraphicScrollWait", GraphicScrollWaitCommand},
      {"GraphicTransmittance", GraphicTransmittanceCommand},
      {"GraphicTransmittanceScroll", GraphicTransmittanceScrollCommand},
      {"GraphicTransmittanceScrollWait", GraphicTransmittanceScrollWaitCommand},
      {"GraphicScale", GraphicScaleCommand},
      {"GraphicScaleCenter", GraphicScaleCenterCommand},
      {"GraphicScaleScroll", GraphicScaleScrollCommand},
      {"GraphicRotate", GraphicRotateCommand},
      {"GraphicRotateCenter", GraphicRotateCenterCommand},
      {"GraphicRotateScroll", GraphicRotateScrollCommand},
      {"GraphicRotateScrollLoop", GraphicRotateScrollLoopCommand},
      {"SpriteCreate", SpriteCreateCommand},
      {"SpriteCreateHide", SpriteCreateHideCommand},
      {"SpriteShow", SpriteShowCommand},
      {"SpriteHide", SpriteHideCommand},
      {"SpriteMove", SpriteMoveCommand},
      {"SpriteDelete", SpriteDeleteCommand},
      {"SpriteMotionWait", SpriteMotionWaitCommand},
  };
  // The whole table goes over in one call, so a new entry in the array above needs nothing else
  // here.
  script::BindFamily(bindings);
}

}  // namespace graphics
