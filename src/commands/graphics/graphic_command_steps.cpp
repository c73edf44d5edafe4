#include "commands/graphics/graphic_command_steps.h"

#include "core/system_record.h"
#include "graphics/frame_thread.h"
#include "graphics/layer_manager.h"
#include "script/script_context.h"
#include "window/game_window.h"

namespace graphics {

GraphicLayerManager* LayerManagerOf(script::ScriptContext& context) { return context.layerManager; }

void RedrawUnlessSkippingSmoothly(script::ScriptContext& context) {
  if (core::systemRecord.skipDrawSmooth != 0 && context.IsSkipping()) return;
  (void)window::gameWindow.RedrawLocked();
}

void SyncWhenAnimated() {
  if (core::systemRecord.transitionMode.load() != 0) frameThread.Sync();
}

void DeleteLayerOf(script::ScriptContext& context, GraphicLayerManager& manager, int32_t number) {
  // The context keeps a plain pointer to its text layer: it must not outlive the layer.
  if (context.textLayer != nullptr && context.textLayer == manager.FindLayer(number)) context.textLayer = nullptr;
  manager.DeleteLayer(number);
}

}  // namespace graphics
