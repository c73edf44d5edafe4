// The graphic layer commands' names in the command table.
#include "graphics/commands/graphic_layer_commands.h"
#include "script/family_binding.h"

namespace graphics {

// Puts each graphic layer command's script name, DrawStop and DrawStart included, into the command
// table with the function that runs it, by handing the whole table to script::BindFamily.
void BindGraphicLayerCommands() {
  // Each name maps to exactly one handler, so the ADD, SUB and Hide forms of GraphicLoad each need
  // an entry of their own; a command absent from this table is not bound by this call.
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
  };
  script::BindFamily(bindings);
}

}  // namespace graphics
